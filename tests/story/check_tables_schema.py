"""The published schema of the story tables gives each file of the table of
good and bad files the verdict the program's loader gives it, wherever a
schema can say so ("schema": "cannot tell" marks the files only the loader
can judge: the schema must then let them through, as it cannot see what is
wrong)."""
import json
import sys

import jsonschema

schema = json.load(open(sys.argv[1], encoding="utf-8"))
jsonschema.Draft202012Validator.check_schema(schema)
validator = jsonschema.Draft202012Validator(schema)
wrong = []
for case in json.load(open(sys.argv[2], encoding="utf-8")):
    document = case["file"] if "file" in case else None
    if document is None:
        try:
            document = json.loads(case["text"])
        except ValueError:
            if case["verdict"] != "bad":
                wrong.append(f"{case['case']}: not JSON, but the table calls it good")
            continue
    errors = list(validator.iter_errors(document))
    schema_says = "good" if not errors else "bad"
    expected = "good" if case.get("schema") == "cannot tell" else case["verdict"]
    if schema_says != expected:
        reason = "; ".join(error.message for error in errors[:2])
        wrong.append(f"{case['case']}: the schema says {schema_says}, the table {expected} {reason}")
for line in wrong:
    print(line)
sys.exit(1 if wrong else 0)
