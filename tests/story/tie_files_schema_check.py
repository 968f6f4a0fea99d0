"""The published schema takes the good tie files and refuses the bad ones,
as the loader does (TieTables.TheLoaderTakesTheGoodFilesAndRefusesTheBad)."""
import json
import pathlib
import sys

import jsonschema

schema = json.load(open(sys.argv[1], encoding="utf-8"))
validator = jsonschema.Draft202012Validator(schema)
wrong = []
files = sorted(pathlib.Path(sys.argv[2]).glob("*.json"))
for path in files:
    valid = validator.is_valid(json.load(open(path, encoding="utf-8")))
    if valid != path.name.startswith("good-"):
        wrong.append(f"{path.name}: the schema {'takes' if valid else 'refuses'} it")
if not files or wrong:
    sys.exit("\n".join(wrong) or "no files")
