#!/usr/bin/env python3
"""Writes the table sheets of the period report templates (print/kansei.json, misei.json,
cust_kosei.json, nendo_syukei.json) in front of the chart sheets the files already hold.

The chart sheets ("グラフ", "グラフ(B4)") are kept as they are; table sheets made by an earlier run are
replaced. Run from the repository root: python3 scripts/period-table-templates.py
"""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "print"
CHART_SHEETS = ("グラフ", "グラフ(B4)")


def col(n):
    """0 → A, 25 → Z, 26 → AA."""
    s = ""
    n += 1
    while n:
        n, r = divmod(n - 1, 26)
        s = chr(65 + r) + s
    return s


FORMATS = {
    "title": {"size": 16, "bold": True, "align": "center", "valign": "center", "underline": "double"},
    "joken": {"size": 10, "align": "left", "valign": "center"},
    "tax": {"size": 10, "align": "right", "valign": "center"},
    "head": {"fill": "#D9E1F2", "border": "thin", "align": "center", "valign": "center", "wrap": True},
    "txt": {"border": "thin", "valign": "center"},
    "date": {"border": "thin", "align": "center", "valign": "center", "numFormat": "yyyy/mm/dd"},
    "su": {"border": "thin", "align": "right", "valign": "center", "numFormat": "#,##0"},
    "kin": {"border": "thin", "align": "right", "valign": "center"},
}


def sheet(name, title, b4, fixed, units, pitch, rows, narrow):
    """fixed: the wide columns at the left, (heading, placeholder, format, width);
    units: the columns of `pitch` narrow template columns each, (heading or placeholder, placeholder of
    the first data row or None, format)."""
    first_data = 4
    last_row = first_data + rows - 1
    width = len(fixed) + len(units) * pitch
    last = col(width - 1)
    columns = {}
    cells = {}
    merges = {}
    formats = dict(FORMATS)
    for i, (heading, placeholder, fmt, w) in enumerate(fixed):
        c = col(i)
        columns[c] = w
        cells[f"{c}3"] = [heading, "head"]
        cells[f"{c}{first_data}"] = [placeholder, fmt]
        cells[f"{c}{first_data + 1}:{c}{last_row}"] = [None, fmt]
    columns[f"{col(len(fixed))}:{last}"] = narrow
    for u, (heading, placeholder, fmt) in enumerate(units):
        a = col(len(fixed) + u * pitch)
        b = col(len(fixed) + u * pitch + pitch - 1)
        merges[f"{a}3:{b}3"] = [heading, "head"]
        for r in range(first_data, last_row + 1):
            merges[f"{a}{r}:{b}{r}"] = [placeholder if r == first_data else None, fmt]
    half = len(fixed) + (len(units) * pitch) // 2
    merges[f"A1:{last}1"] = [title, "title"]
    merges[f"A2:{col(half - 1)}2"] = ["**JOKEN", "joken"]
    merges[f"{col(half)}2:{last}2"] = ["**TAX", "tax"]
    return {
        "name": name,
        "paper": 12 if b4 else 9,
        "orientation": "landscape",
        "fitToWidth": 1,
        "fitToHeight": 1,
        "margins": [8, 8, 12, 10, 6, 6],
        "header": "&R&D",
        "printArea": f"A1:{last}{last_row}",
        "columns": columns,
        "rows": {"1": 26, "2": 18, "3": 30, f"{first_data}:{last_row}": 16},
        "formats": formats,
        "cells": cells,
        "merges": merges,
    }


STAFF = ("**SYAIN_TITLE", "**SYAIN_NAME", "txt")


def project_sheets(report, optional_suffix, fixed_date, optional_date):
    """fixed_date / optional_date: (heading, placeholder); the optional date goes before the fixed one
    when it is the start date."""
    out = []
    for b4 in (False, True):
        units_per_page = 13 if b4 else 10
        for with_date in (False, True):
            for m in range(4):
                units = []
                for j in range(m):
                    units.append(STAFF if j == 0 else (None, None, "txt"))
                dates = [(fixed_date[0], fixed_date[1], "date")]
                if with_date:
                    opt = (optional_date[0], optional_date[1], "date")
                    dates = [opt] + dates if optional_date[1] == "**KOKI_S" else dates + [opt]
                units += dates
                slots = units_per_page - len(units)
                for k in range(slots):
                    units.append(("**TITLE", "**KIN", "kin") if k == 0 else (None, None, "kin"))
                name = report + (optional_suffix if with_date else "") + str(m) + ("(B4)" if b4 else "")
                fixed = [("工事名", "**KOJI_NAME", "txt", 34 if b4 else 28), ("顧客名", "**CUST_NAME", "txt", 24 if b4 else 20)]
                out.append(sheet(name, report, b4, fixed, units, 8, 34 if b4 else 26, 1.25))
    return out


def total_sheets(report, name_heading, name_placeholder, name_width):
    out = []
    for b4 in (False, True):
        slots = 13 if b4 else 10
        units = [("**TITLE", "**KIN", "kin") if k == 0 else (None, None, "kin") for k in range(slots)]
        fixed = [(name_heading, name_placeholder, "txt", name_width), ("件数", "**SU", "su", 7)]
        out.append(sheet(report + ("(B4)" if b4 else ""), report, b4, fixed, units, 9, 34 if b4 else 26, 1.15))
    return out


def write(file, tables):
    path = ROOT / file
    source = json.loads(path.read_text(encoding="utf-8"))
    charts = [s for s in source["sheets"] if s["name"] in CHART_SHEETS]
    source["sheets"] = tables + charts
    path.write_text(json.dumps(source, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


write("kansei.json", project_sheets("完成工事集計表", "_着工日", ("完成日", "**KOKI_E"), ("着工日", "**KOKI_S")))
write("misei.json", project_sheets("未成工事集計表", "_完成日", ("着工日", "**KOKI_S"), ("完成予定日", "**KOKI_E")))
write("cust_kosei.json", total_sheets("顧客別集計表", "顧客名", "**CUST_NAME", 30))
write("nendo_syukei.json", total_sheets("年度別集計表", "年度", "**NENDO", 16))
