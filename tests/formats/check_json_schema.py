"""Every JSON npcgen writes validates against the schema kept beside it.

Usage: check_json_schema.py NPCGEN SCHEMA
"""
import json
import subprocess
import sys
import tempfile

import jsonschema

npcgen, schema_path = sys.argv[1], sys.argv[2]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)

runs = [
    ["-n", "200", "--seed", "1"],
    ["-n", "200", "--seed", "2", "--level", "6", "--mostly-humans"],
    ["-n", "100", "--seed", "3", "--species", "Aqualish", "--type", "savage"],
    ["-n", "100", "--seed", "4", "--species", "Givin", "--type", "doctor", "--level", "5"],
    ["-n", "100", "--seed", "5", "--type", "bountyhunter", "--level", "4"],
    ["-n", "200", "--seed", "7", "--story"],
]
outputs = []
for args in runs:
    done = subprocess.run([npcgen, "--format", "json", *args], capture_output=True, check=True)
    outputs.append((" ".join(args), done.stdout))

# Read-back text with hand edits and notes: unread parts travel in the JSON.
sheets = subprocess.run([npcgen, "--print", "-n", "3", "--seed", "6"], capture_output=True, check=True).stdout
edited = b"My notes\r\n\r\n" + sheets.replace(b"SEX: ", b"SX: ", 1).replace(b"Human", b"Space Elf", 1)
with tempfile.NamedTemporaryFile(suffix=".txt") as f:
    f.write(edited)
    f.flush()
    done = subprocess.run([npcgen, "--input", f.name, "--format", "json"], capture_output=True)
    if done.returncode != 3:
        sys.exit(f"reading edited sheets ended with {done.returncode}, not 3: {done.stderr!r}")
    outputs.append(("edited sheets", done.stdout))
    document = json.loads(done.stdout)
    if len(document["unread"]) != 2:
        sys.exit(f"expected two unread parts, found {document['unread']}")

# Stories, one of them edited, and the notes typed after a sheet.
sheets = subprocess.run([npcgen, "--print", "-n", "3", "--seed", "8", "--story"], capture_output=True, check=True).stdout
edited = sheets.replace(b"\r\nQUIRK: ", b"\r\nQUIRK: Hums, always. Was: ", 1).replace(b"\r\nMANNER: ", b"\r\nmanner: ", 1)
edited = edited.rstrip(b"\r\n") + b"\r\n\r\nOwes the moneylender 300 credits.\r\n  Meets the party in act two.\r\n"
with tempfile.NamedTemporaryFile(suffix=".txt") as f:
    f.write(edited)
    f.flush()
    done = subprocess.run([npcgen, "--input", f.name, "--format", "json"], capture_output=True, check=True)
    outputs.append(("stories and notes", done.stdout))
    document = json.loads(done.stdout)
    last = document["characters"][2]
    if document["unread"] or "notes" not in last or not last["story"].get("hook"):
        sys.exit(f"expected the notes and story with the last character: {last}")

# A keep mark read back and written again: on the kept character only. A
# mark that is not true or false is refused by the schema and the reader alike.
document = json.loads(outputs[0][1])
document["characters"][3]["kept"] = True
with tempfile.NamedTemporaryFile(suffix=".json", mode="w", encoding="utf-8") as f:
    json.dump(document, f)
    f.flush()
    done = subprocess.run([npcgen, "--input", f.name, "--format", "json"], capture_output=True, check=True)
    outputs.append(("a kept character", done.stdout))
    marks = [c.get("kept") for c in json.loads(done.stdout)["characters"]]
    if marks[3] is not True or any(mark is not None for i, mark in enumerate(marks) if i != 3):
        sys.exit(f"expected the one keep mark back on the fourth character, found {marks[:6]}")
document["characters"][3]["kept"] = "yes"
if validator.is_valid(document):
    sys.exit("the schema takes a keep mark that is not true or false")
with tempfile.NamedTemporaryFile(suffix=".json", mode="w", encoding="utf-8") as f:
    json.dump(document, f)
    f.flush()
    done = subprocess.run([npcgen, "--input", f.name, "--format", "json"], capture_output=True)
    if done.returncode != 3 or len(json.loads(done.stdout)["unread"]) != 1:
        sys.exit(f"the reader took a keep mark that is not true or false: {done.returncode}")

for what, output in outputs:
    errors = sorted(validator.iter_errors(json.loads(output)), key=lambda e: list(e.path))
    for error in errors[:5]:
        print(f"{what}: {'/'.join(map(str, error.path))}: {error.message}")
    if errors:
        sys.exit(1)
print(f"{len(outputs)} outputs valid")
