#!/usr/bin/env python3
"""Prints what openpyxl reads of a workbook as one JSON object: the sheet names, every
sheet's cell values (dates as ISO text) and its charts (kind and grouping)."""
import json
import sys

import openpyxl


def plain(value):
    return value.isoformat() if hasattr(value, "isoformat") else value


def main(path):
    book = openpyxl.load_workbook(path)
    out = {"sheets": book.sheetnames, "cells": {}, "charts": {}}
    for sheet in book.worksheets:
        out["cells"][sheet.title] = [[plain(v) for v in row] for row in sheet.iter_rows(values_only=True)]
        out["charts"][sheet.title] = [
            {"kind": type(chart).__name__, "grouping": getattr(chart, "grouping", None),
             "series": len(chart.series)}
            for chart in sheet._charts
        ]
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
