"""npcgen's Markdown renders as intended with a real Markdown renderer.

Usage: check_markdown.py NPCGEN
"""
import html
import re
import subprocess
import sys
import tempfile

import markdown

npcgen = sys.argv[1]
sheets = subprocess.run([npcgen, "--print", "-n", "5", "--seed", "8", "--level", "5"],
                        capture_output=True, check=True).stdout
# A name with markup in it, and a part that is no sheet.
edited = sheets.replace(b"NAME: ", b"NAME: <b>Bold</b> *star* ", 1) + b"\r\n---\r\n\r\nJust <notes>\r\n"
with tempfile.NamedTemporaryFile(suffix=".txt") as f:
    f.write(edited)
    f.flush()
    done = subprocess.run([npcgen, "--input", f.name, "--format", "markdown"], capture_output=True)
text = done.stdout.decode("utf-8")
rendered = markdown.markdown(text, extensions=["tables", "fenced_code"])

problems = []
headings = re.findall(r"<h2>(.*?)</h2>", rendered)
if len(headings) != 5:
    problems.append(f"expected 5 headings, found {headings}")
if not headings or not html.unescape(headings[0]).startswith("<b>Bold</b> *star* "):
    problems.append(f"the first name did not render as typed: {headings[:1]}")
if "<b>Bold</b>" in rendered:
    problems.append("a name's markup became HTML")
if rendered.count("<table>") != 5 or len(re.findall(r"<th[^>]*>Dexterity</th>", rendered)) != 5:
    problems.append("the attributes did not render as five tables")
if "<strong>Equipment:</strong>" not in rendered or "<li>" not in rendered:
    problems.append("the equipment did not render as a list")
if "<pre><code" not in rendered or "Just &lt;notes&gt;" not in rendered:
    problems.append("the unread part did not render verbatim")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
