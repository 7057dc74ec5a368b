#!/usr/bin/env python3
"""Validates files against the composition schema with python3-jsonschema.

Usage: check_schema.py SCHEMA FILE...

Prints one line per file, "valid<TAB>FILE" or "invalid<TAB>FILE<TAB>why", and
exits 0 when every file was checked (valid or not), 1 when the schema itself
is no valid JSON Schema 2020-12.
"""
import json
import sys

import jsonschema


def refuse_constant(name):
    # Python reads NaN and Infinity, which JSON does not have.
    raise ValueError(f"{name} is not JSON")


def verdict(validator, path):
    try:
        with open(path, "rb") as file:
            text = file.read().decode("utf-8-sig")
        document = json.loads(text, parse_constant=refuse_constant)
    except (UnicodeDecodeError, ValueError) as error:
        return f"invalid\t{path}\tnot JSON: {error}"
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    if errors:
        where = "/".join(str(step) for step in errors[0].absolute_path)
        return f"invalid\t{path}\t{where}: {errors[0].message}"
    return f"valid\t{path}"


def main():
    with open(sys.argv[1], encoding="utf-8") as file:
        schema = json.load(file)
    try:
        jsonschema.Draft202012Validator.check_schema(schema)
    except jsonschema.SchemaError as error:
        print(f"the schema is not valid: {error.message}", file=sys.stderr)
        return 1
    validator = jsonschema.Draft202012Validator(schema)
    for path in sys.argv[2:]:
        print(" ".join(verdict(validator, path).splitlines()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
