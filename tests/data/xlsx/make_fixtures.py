#!/usr/bin/env python3
"""Writes the hand-made workbooks of this folder: package shapes that libxlsxwriter
does not produce. Run it from anywhere; it rewrites the .xlsx files beside it."""

import os
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
TYPES = "http://schemas.openxmlformats.org/package/2006/content-types"
STRICT_MAIN = "http://purl.oclc.org/ooxml/spreadsheetml/main"
STRICT_REL = "http://purl.oclc.org/ooxml/officeDocument/relationships"

CONTENT_TYPES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="{TYPES}"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/></Types>"""


def rels(entries, root=REL):
    body = "".join(f'<Relationship Id="{i}" Type="{root}/{t}" Target="{target}"/>' for i, t, target in entries)
    return f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="{PKG}">{body}</Relationships>'


def workbook(sheets, main=MAIN, rel=REL):
    body = "".join(f'<sheet name="{n}" sheetId="{k + 1}" r:id="{i}"/>' for k, (n, i) in enumerate(sheets))
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<workbook xmlns="{main}" xmlns:r="{rel}"><sheets>{body}</sheets></workbook>')


def sheet(rows_xml, main=MAIN):
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            f'<worksheet xmlns="{main}"><sheetData>{rows_xml}</sheetData></worksheet>')


def sst(items):
    body = "".join(f"<si>{i}</si>" for i in items)
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<sst xmlns="{MAIN}" count="{len(items)}" uniqueCount="{len(items)}">{body}</sst>'


def write(name, parts):
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        for part, text in parts.items():
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))


def header_row():
    cells = "".join(f'<c r="{c}1" t="inlineStr"><is><t>{h}</t></is></c>'
                    for c, h in zip("ABCDEFGHI", ["序号", "题型", "题目", "A", "B", "C", "D", "答案", "解析"]))
    return f'<row r="1">{cells}</row>'


# Absolute relationship targets and part names unlike the usual ones.
write("absolute-targets.xlsx", {
    "[Content_Types].xml": CONTENT_TYPES,
    "_rels/.rels": rels([("rId1", "officeDocument", "/book/main.xml")]),
    "book/main.xml": workbook([("题库", "rIdA")]),
    "book/_rels/main.xml.rels": rels([("rIdA", "worksheet", "/data/questions.xml"),
                                      ("rIdS", "sharedStrings", "/book/strings/../text.xml")]),
    "data/questions.xml": sheet(header_row() + '<row r="2"><c r="A2" t="s"><v>0</v></c><c r="C2" t="s"><v>1</v></c></row>'),
    "book/text.xml": sst(["<t>甲</t>", "<r><rPr><b/></rPr><t>富</t></r><r><t>文本</t></r><rPh sb=\"0\" eb=\"1\"><t>ふ</t></rPh>"]),
})

# The first sheet in the workbook's order is stored as sheet2.xml; before it in the
# list stands a chart sheet, which holds no cells.
write("sheet-order.xlsx", {
    "[Content_Types].xml": CONTENT_TYPES,
    "_rels/.rels": rels([("rId1", "officeDocument", "xl/workbook.xml")]),
    "xl/workbook.xml": workbook([("图表", "rId3"), ("题库", "rId2"), ("旧题", "rId1")]),
    "xl/_rels/workbook.xml.rels": rels([("rId1", "worksheet", "worksheets/sheet1.xml"),
                                        ("rId2", "worksheet", "worksheets/sheet2.xml"),
                                        ("rId3", "chartsheet", "chartsheets/sheet1.xml")]),
    "xl/worksheets/sheet1.xml": sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>旧表</t></is></c></row>'),
    "xl/worksheets/sheet2.xml": sheet('<row r="1"><c r="A1" t="inlineStr"><is><t>第二个文件</t></is></c></row>'),
    "xl/chartsheets/sheet1.xml": '<chartsheet xmlns="' + MAIN + '"/>',
})

# Formulas with and without cached values, error and boolean cells.
write("formulas.xlsx", {
    "[Content_Types].xml": CONTENT_TYPES,
    "_rels/.rels": rels([("rId1", "officeDocument", "xl/workbook.xml")]),
    "xl/workbook.xml": workbook([("公式", "rId1")]),
    "xl/_rels/workbook.xml.rels": rels([("rId1", "worksheet", "worksheets/sheet1.xml")]),
    "xl/worksheets/sheet1.xml": sheet(
        '<row r="1">'
        '<c r="A1"><f>1+1</f><v>2</v></c>'
        '<c r="B1"><f>1/3</f></c>'
        '<c r="C1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c>'
        '<c r="D1" t="str"><f>"x"</f></c>'
        '<c r="E1" t="e"><f>1/0</f><v>#DIV/0!</v></c>'
        '<c r="F1" t="b"><v>1</v></c>'
        '<c r="G1" t="b"><f>FALSE()</f><v>0</v></c>'
        '<c r="H1" t="d"><v>2024-05-01T00:00:00</v></c>'
        '<c r="I1" s="1"><v>45413</v></c>'
        '</row>'),
})

# Missing rows, rows and cells without references, inline rich text, escapes, columns
# past I, and rows out of order.
write("sparse.xlsx", {
    "[Content_Types].xml": CONTENT_TYPES,
    "_rels/.rels": rels([("rId1", "officeDocument", "xl/workbook.xml")]),
    "xl/workbook.xml": workbook([("稀疏", "rId1")]),
    "xl/_rels/workbook.xml.rels": rels([("rId1", "worksheet", "worksheets/sheet1.xml")]),
    "xl/worksheets/sheet1.xml": sheet(
        '<row r="2"><c r="B2" t="inlineStr"><is><t>第二行</t></is></c></row>'
        '<row r="5"><c t="inlineStr"><is><t>A</t></is></c><c><v>7</v></c>'
        '<c r="E5" t="inlineStr"><is><r><t>富</t></r><r><rPr><i/></rPr><t xml:space="preserve"> 文本</t></r></is></c>'
        '<c t="inlineStr"><is><t>行一_x000D__x000A_行二 _x005F_x0041_</t></is></c>'
        '<c r="J5"><v>99</v></c></row>'
        '<row><c r="A6"><v>6</v></c></row>'
        '<row r="4"><c r="C4" t="inlineStr"><is><t>后写的第四行</t></is></c></row>'),
})

# Strict namespaces and prefixed element names, as some writers produce.
write("strict-prefixed.xlsx", {
    "[Content_Types].xml": CONTENT_TYPES,
    "_rels/.rels": rels([("rId1", "officeDocument", "xl/workbook.xml")], root=STRICT_REL),
    "xl/workbook.xml": workbook([("严格", "rId1")], main=STRICT_MAIN, rel=STRICT_REL),
    "xl/_rels/workbook.xml.rels": rels([("rId1", "worksheet", "worksheets/sheet1.xml"),
                                        ("rId2", "sharedStrings", "sharedStrings.xml")], root=STRICT_REL),
    "xl/worksheets/sheet1.xml": (
        f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
        f'<x:worksheet xmlns:x="{STRICT_MAIN}">\r\n<x:sheetData>\r\n'
        '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1"><x:v>1.5</x:v></x:c></x:row>\r\n'
        '</x:sheetData>\r\n</x:worksheet>\r\n'),
    "xl/sharedStrings.xml": (f'<?xml version="1.0" encoding="UTF-8"?>\n<x:sst xmlns:x="{STRICT_MAIN}">'
                             '<x:si><x:t>前缀</x:t></x:si></x:sst>'),
})


def minimal_parts():
    return {
        "[Content_Types].xml": CONTENT_TYPES,
        "_rels/.rels": rels([("rId1", "officeDocument", "xl/workbook.xml")]),
        "xl/workbook.xml": workbook([("题库", "rId1")]),
        "xl/_rels/workbook.xml.rels": rels([("rId1", "worksheet", "worksheets/sheet1.xml")]),
    }


def write_bomb(name, lie_about_size):
    """A sheet that inflates to 200 MB of white space from a few hundred kilobytes."""
    path = os.path.join(HERE, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for part, text in minimal_parts().items():
            z.writestr(zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0)), text.encode("utf-8"),
                       compress_type=zipfile.ZIP_DEFLATED)
        info = zipfile.ZipInfo("xl/worksheets/sheet1.xml", date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        with z.open(info, "w", force_zip64=False) as sheet_part:
            sheet_part.write(f'<worksheet xmlns="{MAIN}"><sheetData>'.encode())
            block = b" " * (1 << 20)
            for _ in range(200):
                sheet_part.write(block)
            sheet_part.write(b"</sheetData></worksheet>")
    if lie_about_size:
        # Claim 1000 bytes in the local header and in the central directory.
        data = bytearray(open(path, "rb").read())
        with zipfile.ZipFile(path) as z:
            entry = z.getinfo("xl/worksheets/sheet1.xml")
        data[entry.header_offset + 22:entry.header_offset + 26] = (1000).to_bytes(4, "little")
        central = data.rfind(b"PK\x01\x02", 0, len(data))
        while central >= 0:
            name_length = int.from_bytes(data[central + 28:central + 30], "little")
            if data[central + 46:central + 46 + name_length] == b"xl/worksheets/sheet1.xml":
                data[central + 24:central + 28] = (1000).to_bytes(4, "little")
                break
            central = data.rfind(b"PK\x01\x02", 0, central)
        open(path, "wb").write(bytes(data))


write_bomb("bomb.xlsx", lie_about_size=False)
write_bomb("bomb-lying-size.xlsx", lie_about_size=True)

# A stored (uncompressed) sheet with one byte changed after the checksum was taken:
# still well-formed XML, so only the checksum tells.
parts = minimal_parts()
crc_path = os.path.join(HERE, "corrupt-crc.xlsx")
with zipfile.ZipFile(crc_path, "w", zipfile.ZIP_STORED) as z:
    for part, text in parts.items():
        z.writestr(zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0)), text.encode("utf-8"))
    z.writestr(zipfile.ZipInfo("xl/worksheets/sheet1.xml", date_time=(2024, 1, 1, 0, 0, 0)),
               sheet('<row r="2"><c r="C2" t="inlineStr"><is><t>原文ABC</t></is></c></row>').encode("utf-8"))
data = bytearray(open(crc_path, "rb").read())
at = data.find("原文ABC".encode("utf-8")) + len("原文".encode("utf-8"))
data[at] = ord("X")
open(crc_path, "wb").write(bytes(data))
