#!/usr/bin/env python3
"""Draws every picture, font, animation and sound of art/manifest.toml into Resources/."""
import argparse
import importlib
import os
import sys
import tomllib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# One module a kind of output; each has generate(manifest, resources_dir).
STAGES = ("pictures", "animations", "sounds")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--resources", default=os.path.join(ROOT, "Resources"))
    ap.add_argument("--only", choices=STAGES, action="append")
    args = ap.parse_args()
    with open(os.path.join(HERE, "manifest.toml"), "rb") as f:
        manifest = tomllib.load(f)
    sys.path.insert(0, HERE)
    for stage in args.only or STAGES:
        try:
            mod = importlib.import_module(stage)
        except ModuleNotFoundError:
            continue
        mod.generate(manifest, args.resources)


if __name__ == "__main__":
    main()
