#!/usr/bin/env python3
"""Prints the files that a copy of a Markdown file needs beside it for its
links to work: its relative links (links and images) and, for each linked
Markdown file, that file's own, followed to the end. One a line, relative to
the first file's folder, sorted, without duplicates and without #fragments.
Links with a scheme (https:, mailto:) and absolute paths are left out. A
linked file that does not exist is printed all the same (so that whoever
copies finds it missing), and so is one outside the folder (../...), whose
links are not followed. A #fragment must name a heading of the Markdown file
it points into (as the heading's anchor on GitHub: lower case, punctuation
left out, blanks as -); one that names none is written on standard error,
and the exit status is then 1."""
import os
import posixpath
import re
import sys


def without_code_blocks(text):
    return re.sub(r"```.*?```", "", text, flags=re.S)


def links(text):
    # Code spans show text, not links.
    text = re.sub(r"`[^`\n]*`", "", without_code_blocks(text))
    return re.findall(r"\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", text)


def anchors(text):
    found = set()
    for title in re.findall(r"^#{1,6}[ \t]+(.+?)[ \t#]*$", without_code_blocks(text), flags=re.M):
        title = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", title)
        slug = re.sub(r"[^\w\- ]", "", title.replace("`", "").strip().lower()).replace(" ", "-")
        # A heading whose anchor is taken gets -1, -2... as on GitHub.
        unique, n = slug, 0
        while unique in found:
            n += 1
            unique = f"{slug}-{n}"
        found.add(unique)
    return found


folder, first = os.path.split(os.path.abspath(sys.argv[1]))
texts = {}


def text_of(page):
    if page not in texts:
        with open(os.path.join(folder, page), encoding="utf-8") as source:
            texts[page] = source.read()
    return texts[page]


needed = set()
broken = []
pages = [first]
seen = {first}
while pages:
    page = pages.pop()
    for target in links(text_of(page)):
        path, _, fragment = target.partition("#")
        if re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", path) or path.startswith("/"):
            continue
        place = posixpath.normpath(posixpath.join(posixpath.dirname(page), path)) if path else page
        inside = place != ".." and not place.startswith("../")
        exists = inside and os.path.isfile(os.path.join(folder, place))
        if path:
            needed.add(place)
        if not exists or not place.endswith(".md"):
            continue
        if fragment and fragment not in anchors(text_of(place)):
            broken.append(f"{page}: {target} names no heading of {place}")
        if place not in seen:
            seen.add(place)
            pages.append(place)
for place in sorted(needed):
    print(place)
for line in broken:
    print(f"readme-links: {line}", file=sys.stderr)
sys.exit(1 if broken else 0)
