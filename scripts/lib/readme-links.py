#!/usr/bin/env python3
"""Prints the relative links of a Markdown file (links and images), one a
line, sorted, without duplicates and without #fragments: the files a copy of
it needs beside it for its links to work. Links with a scheme (https:,
mailto:) and links to a place in the file itself are left out."""
import re
import sys

text = open(sys.argv[1], encoding="utf-8").read()
# Code blocks and code spans show text, not links.
text = re.sub(r"```.*?```", "", text, flags=re.S)
text = re.sub(r"`[^`\n]*`", "", text)
links = set()
for target in re.findall(r"\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", text):
    target = target.split("#", 1)[0]
    if not target or re.match(r"^[A-Za-z][A-Za-z0-9+.-]*:", target) or target.startswith("/"):
        continue
    links.add(target)
for link in sorted(links):
    print(link)
