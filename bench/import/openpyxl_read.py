"""Reads every row of a workbook's first sheet with openpyxl in read-only mode: the
reference the import benchmark is timed against. Prints the number of rows."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], read_only=True)
rows = 0
for row in book.worksheets[0].iter_rows(values_only=True):
    rows += 1
print(rows)
