#!/usr/bin/env python3
"""The content model's reference answers as lines the oracle test reads.

  oracle_cases.py REFERENCE.json.gz CASES.tsv

Each line: the prediction mode, the network's label, the answer, the
reason it differs, the score, and the content in hex.
"""

import base64
import gzip
import json
import sys

with gzip.open(sys.argv[1], "rt", encoding="utf-8") as f:
    examples = json.load(f)
with open(sys.argv[2], "w", encoding="ascii") as out:
    for example in examples:
        if example["status"] != "ok":
            sys.exit(f"oracle_cases.py: an example with status {example['status']!r}")
        p = example["prediction"]
        content = base64.b64decode(example["content_base64"]).hex()
        out.write(f"{example['prediction_mode']}\t{p['dl']}\t{p['output']}\t"
                  f"{p['overwrite_reason']}\t{p['score']!r}\t{content}\n")
