#!/usr/bin/env python3
"""Writes the workbooks with floating pictures of this folder, as two spreadsheet
programs save them: openpyxl (oneCellAnchor, absolute targets) and LibreOffice Calc
(twoCellAnchor, its own package layout). Needs python3-openpyxl and python3-pil, and
LibreOffice (soffice) for the second; the files are committed, so neither the build nor
the tests need them. Three questions, each with a small picture of one colour: row 2
red (PNG), row 3 green (JPEG), row 4 blue (GIF)."""

import io
import os
import shutil
import subprocess
import tempfile

from openpyxl import Workbook
from openpyxl.drawing.image import Image
from PIL import Image as Pil

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = ["序号", "题型", "题目", "选项A", "选项B", "选项C", "选项D", "答案", "解析", "图片"]
ROWS = [
    ["1", "单选题", "图中是什么颜色？（红）", "红", "绿", "蓝", "黄", "A", "红色"],
    ["2", "单选题", "图中是什么颜色？（绿）", "红", "绿", "蓝", "黄", "B", "绿色"],
    ["3", "单选题", "图中是什么颜色？（蓝）", "红", "绿", "蓝", "黄", "C", "蓝色"],
]
PICTURES = [((220, 30, 30), "PNG"), ((30, 170, 60), "JPEG"), ((40, 60, 210), "GIF")]


def picture(colour, fmt):
    image = Pil.new("RGB", (64, 48), colour)
    data = io.BytesIO()
    image.save(data, fmt)
    data.seek(0)
    return data


def openpyxl_book(path):
    book = Workbook()
    sheet = book.active
    sheet.append(HEADER)
    for row in ROWS:
        sheet.append(row)
    for i, (colour, fmt) in enumerate(PICTURES):
        sheet.add_image(Image(picture(colour, fmt)), f"J{i + 2}")
    book.save(path)


def main():
    made = os.path.join(HERE, "openpyxl-floating.xlsx")
    openpyxl_book(made)
    # LibreOffice saves the same workbook again in its own way.
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["soffice", "--headless", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", out,
                        made], check=True, stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(out, "openpyxl-floating.xlsx"), os.path.join(HERE, "libreoffice-floating.xlsx"))


if __name__ == "__main__":
    main()
