#!/usr/bin/env python3
"""Checks the links and pictures of the README, of the pages under docs/ and of the simulated
host's README: every relative target names a file or folder of the repository, and every
#anchor a heading of the page it points into (as GitHub makes anchors from headings), so
that a page or section that moves leaves no dead link behind.

    docs_links_test.py REPOSITORY
"""
import pathlib
import re
import sys

LINK = re.compile(r"!?\[(?:[^\]`]|`[^`]*`)*\]\(([^)\s]+)\)")
FENCE = re.compile(r"^```.*?^```", re.DOTALL | re.MULTILINE)
HEADING = re.compile(r"^#{1,6} +(.+?) *$", re.MULTILINE)


def anchor(heading: str) -> str:
    text = heading.strip().lower().replace("`", "")
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_of(page: pathlib.Path) -> set:
    text = FENCE.sub("", page.read_text(encoding="utf-8"))
    return {anchor(h) for h in HEADING.findall(text)}


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / "README.md", *sorted((root / "docs").rglob("*.md")), root / "simhost" / "README.md"]
    dead = []
    for page in pages:
        text = FENCE.sub("", page.read_text(encoding="utf-8"))
        for target in LINK.findall(text):
            if re.match(r"^[a-z]+:", target):
                continue  # an address outside the repository
            path, _, fragment = target.partition("#")
            linked = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(root)}: ({target})"
            if root not in (linked, *linked.parents) or not linked.exists():
                dead.append(f"{where} names no file of the repository")
            elif fragment and (linked.suffix != ".md" or fragment not in anchors_of(linked)):
                dead.append(f"{where} names no heading of {linked.relative_to(root)}")
    for line in dead:
        print(line, file=sys.stderr)
    print(f"{len(pages)} pages checked, {len(dead)} dead link(s)")
    return 1 if dead else 0


if __name__ == "__main__":
    sys.exit(main())
