#!/usr/bin/env python3
"""Writes demo/sample.txt: a short Chinese document with a ruled table in
line type 3 (the editor's shipped line type), as GB2312 bytes with CR LF."""
import os

LINES = [
    "                        本年度办公用品领用表",
    "",
    "    本表列出各部门本年度领用的办公用品。表格用制表符画成，",
    "可以在表中直接修改数字；按 Ctrl+F 打开 Lcp 方式后，输入和删除",
    "都不会破坏表格线。按 Ctrl+J 可以取得帮助，按 F2 存盘。",
    "",
    "┌──────┬─────┬─────┬─────┐",
    "│  部  门    │  纸张    │  笔      │  合计    │",
    "├──────┼─────┼─────┼─────┤",
    "│  办公室    │     120  │      45  │     165  │",
    "├──────┼─────┼─────┼─────┤",
    "│  财务科    │      80  │      30  │     110  │",
    "├──────┼─────┼─────┼─────┤",
    "│  技术科    │     200  │      75  │     275  │",
    "├──────┼─────┼─────┼─────┤",
    "│  总  计    │     400  │     150  │     550  │",
    "└──────┴─────┴─────┴─────┘",
    "",
    "    说明：数字单位为件。用 F8 标出行块后，Ctrl+S 可以把一列数字",
    "加起来，Ctrl+C 可以计算光标左边的算式，例如 12*5+3。",
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = b"".join(line.encode("gb2312") + b"\r\n" for line in LINES)
    # Every table row has its rulings at the same byte positions.
    rows = [l.encode("gb2312") for l in LINES if l.startswith(("┌", "│", "├", "└"))]
    def strokes(r):
        return [i for i in range(0, len(r), 2) if r[i] == 0xA9 and r[i + 1] != 0xA4]
    assert len({tuple(strokes(r)) for r in rows}) == 1, [strokes(r) for r in rows]
    with open(os.path.join(here, "sample.txt"), "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
