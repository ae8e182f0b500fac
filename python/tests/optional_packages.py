"""The packages some tests need, each None where it is not installed."""

import importlib


def optional(name):
    try:
        return importlib.import_module(name)
    except ImportError:
        return None
