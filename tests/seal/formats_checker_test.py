#!/usr/bin/env python3
"""The published checker of sealed battles, run as docs/FORMATS.md gives it.

formats_checker_test.py docs/FORMATS.md

The checker (the Python block of «Sealed battles») is written from the
document's definition alone, over python's own hashlib and hmac; it must
find the seal and the seeds that seal_tests pins, so that the document, the
program and an independent check agree.
"""
import hashlib
import hmac
import re
import sys
import unittest

FORMATS = None

FIRST = "2e8ed432 fa2ceacd a817e7c6 0a473882 4e0b48cc 0a5d3999 bb9a52ad f091bb6c"
SECOND = "9a88a77d bfd229a5 d976c3d3 00c6b810 de325eda 6938667e 3090ae32 470d80f3"
ATTACKERS = ["Альфа:маг:2"]
DEFENDERS = ["Бета:боец:3", "Гамма:вампир:4"]


def checker():
    text = open(FORMATS, encoding="utf-8").read()
    section = text.split("\n## Sealed battles\n", 1)[1].split("\n## ", 1)[0]
    blocks = re.findall(r"```python\n(.*?)```", section, re.S)
    if len(blocks) != 1:
        raise AssertionError(f"«Sealed battles» holds {len(blocks)} Python blocks, not one")
    names = {}
    exec(blocks[0], names)
    return names


class FormatsChecker(unittest.TestCase):
    def test_finds_the_pinned_seal_and_seeds(self):
        names = checker()
        seal, seed = names["seal"], names["sealed_seed"]
        self.assertEqual(
            seal(FIRST), "6f47ac6d58827c9f0b360b3c6dd80d693141e255f2b133dd1e775de2cac71489")
        self.assertEqual(seed([FIRST], ATTACKERS, DEFENDERS, "пост №17", 1), 4244421551)
        self.assertEqual(seed([FIRST], ATTACKERS, DEFENDERS, "пост №17", 2), 3249316106)
        self.assertEqual(seed([FIRST, SECOND], ATTACKERS, DEFENDERS, "", 1), 145009605)
        self.assertEqual(seed([FIRST], ["Альфа:маг:ВК"], [], "", 1000000), 3692564766)

    def test_example_message_is_the_one_stated(self):
        # The message the document prints for its example, each line ended by
        # a line feed, is as long as it says and gives the seed it says.
        text = open(FORMATS, encoding="utf-8").read()
        block = re.search(r"```\n(tarvela-battles-seal-1\n.*?)```", text, re.S).group(1)
        message = block.encode("utf-8")
        digest = hmac.new(bytes.fromhex(FIRST), message, hashlib.sha256).digest()
        self.assertIn(f"these {len(message)} bytes", text)
        self.assertIn(f"its HMAC begins `{digest[:4].hex()}`", text)
        self.assertIn(f"the seed is {int.from_bytes(digest[:4], 'big')};", text)

if __name__ == "__main__":
    FORMATS = sys.argv.pop(1)
    unittest.main()
