#!/usr/bin/env python3
"""The city generator is repeatable, and the shipped city is exactly its output."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import citygen  # noqa: E402

TEMPLATES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "assets", "templates")


class CityGenerator(unittest.TestCase):
    def test_the_same_seed_writes_the_same_files_and_another_seed_another_city(self):
        first, _ = citygen.generate(5)
        again, _ = citygen.generate(5)
        other, _ = citygen.generate(6)
        self.assertEqual(first, again)
        self.assertNotEqual(first["city.json"], other["city.json"])
        self.assertNotEqual(first["traffic.json"], other["traffic.json"])

    def test_the_shipped_city_is_the_output_of_the_default_seed(self):
        files, _ = citygen.generate(citygen.DEFAULT_SEED)
        for name, text in files.items():
            with open(os.path.join(TEMPLATES, name), encoding="utf-8") as f:
                self.assertEqual(f.read(), text, name + " differs: run tools/citygen.py and commit its output")


if __name__ == "__main__":
    unittest.main()
