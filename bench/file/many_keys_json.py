#!/usr/bin/python3
"""Writes a project's JSON form with N extra keys in its top-level object, for timing
`veltrane-cli build` on a document with many keys (it refuses the first unknown key once the whole
document is read).

usage: veltrane-cli show --json P.chg | bench/file/many_keys_json.py 200000 > many.json
"""
import json
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 200000
project = json.load(sys.stdin)
extra = {"extra%d" % i: i for i in range(count)}
extra.update(project)
json.dump(extra, sys.stdout, indent=1)
sys.stdout.write("\n")
