#!/usr/bin/python3
"""Seed corpus for the pack-marker fuzzer: markers as a pack writes them (new table, new memo,
memo, inode) and damaged ones naming other files, into the directory given."""
import os
import sys

out = sys.argv[1]
os.makedirs(out, exist_ok=True)
seeds = [
    ".p.dbf.new~abc123\n.p.dbt.new~abc123\np.dbt\n12345\n",
    ".p.dbf.new~abc123\n.p.dbt.new~abc123\np.dbt\n1",
    "other.dbf\n.p.dbt.new~abc123\np.dbt\n1\n",
    ".p.dbf.new~abc123\nkeep\nother.dbt\n1\n",
    ".other.dbf.new~abc123\n../keep\np.dbt\n1\n",
    "\n\n\n\n",
]
for i, s in enumerate(seeds):
    with open(os.path.join(out, "marker%d" % i), "w") as f:
        f.write(s)
