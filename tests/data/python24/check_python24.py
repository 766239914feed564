#!/usr/bin/python3
"""Checks Python files against what Python 2.4 accepts.

Usage: check_python24.py FILE...

Each file is parsed with lib2to3's Python 2 grammar (print and exec
statements). That grammar also accepts much that came after 2.4, so the tree
is then searched for the constructs of the tables below. Every finding is
printed as "FILE:LINE: WHAT (since VERSION)"; a file that does not parse at
all gives "FILE:LINE: syntax error". The exit status is 1 when anything was
found, else 0.
"""

import sys
import warnings

with warnings.catch_warnings():
    warnings.simplefilter("ignore")
    from lib2to3 import pygram, pytree
    from lib2to3.pgen2 import driver, parse, token, tokenize

SYMBOLS = pygram.python_symbols
COMPREHENSIONS = tuple(getattr(SYMBOLS, name) for name in ("comp_for", "old_comp_for") if hasattr(SYMBOLS, name))
ASYNC = tuple(getattr(SYMBOLS, name) for name in ("async_stmt", "async_funcdef") if hasattr(SYMBOLS, name))

# Builtin functions that came after 2.4, when called.
NEWER_BUILTINS = {"any": "2.5", "all": "2.5", "next": "2.6", "format": "2.6", "bytes": "2.6", "bytearray": "2.6"}
# Modules of the standard library that came after 2.4.
NEWER_MODULES = {"hashlib": "2.5", "uuid": "2.5", "functools": "2.5", "contextlib": "2.5", "sqlite3": "2.5",
                 "xml.etree": "2.5", "json": "2.6", "io": "2.6", "abc": "2.6", "ast": "2.6", "fractions": "2.6",
                 "multiprocessing": "2.6", "numbers": "2.6", "argparse": "2.7", "importlib": "2.7"}


def is_leaf(node, value=None):
    return isinstance(node, pytree.Leaf) and (value is None or node.value == value)


def text_of(node):
    return "".join(leaf.value for leaf in node.leaves())


def leaf_values(node):
    return [child.value for child in node.children if is_leaf(child)]


def newer_module(name):
    """The version that brought the module (or its package), or None."""
    parts = name.split(".")
    for length in range(len(parts), 0, -1):
        version = NEWER_MODULES.get(".".join(parts[:length]))
        if version:
            return version
    return None


def imported_modules(node):
    """The module names an import statement names."""
    if node.type == SYMBOLS.import_from:
        return [text_of(node.children[1])]
    target = node.children[1]
    items = [target]
    if target.type == SYMBOLS.dotted_as_names:
        items = [child for child in target.children if not is_leaf(child, ",")]
    names = []
    for item in items:
        if item.type == SYMBOLS.dotted_as_name:
            item = item.children[0]
        names.append(text_of(item))
    return names


def string_prefix(value):
    quotes = [at for at in (value.find('"'), value.find("'")) if at >= 0]
    return value[:min(quotes)].lower() if quotes else ""


def leaf_findings(leaf):
    if leaf.type == token.NUMBER and leaf.value.lower()[:2] in ("0o", "0b"):
        yield "octal or binary literal " + leaf.value, "2.6"
    elif leaf.type == token.STRING:
        prefix = string_prefix(leaf.value)
        if "b" in prefix:
            yield "bytes literal", "2.6"
        if "f" in prefix:
            yield "formatted string literal", "3.6"
    elif leaf.type == token.RARROW:
        yield "return annotation", "3.0"


def node_findings(node):
    kind = node.type
    values = leaf_values(node)
    if kind == SYMBOLS.with_stmt:
        yield "'with' statement", "2.5"
    elif kind == SYMBOLS.test and "if" in values:
        yield "conditional expression", "2.5"
    elif kind == SYMBOLS.try_stmt:
        handlers = [child for child in node.children if child.type == SYMBOLS.except_clause or is_leaf(child, "except")]
        if handlers and "finally" in values:
            yield "'except' and 'finally' in one 'try'", "2.5"
    elif kind == SYMBOLS.except_clause and "as" in values:
        yield "'except ... as'", "2.6"
    elif kind in (SYMBOLS.import_from, SYMBOLS.import_name):
        for name in imported_modules(node):
            if name.startswith("."):
                yield "relative import", "2.5"
            elif newer_module(name):
                yield "module " + name, newer_module(name)
    elif kind == SYMBOLS.atom and values[:1] == ["{"] and len(node.children) == 3:
        inner = node.children[1]
        if inner.type != SYMBOLS.dictsetmaker:
            yield "set literal", "2.7"
        elif any(child.type in COMPREHENSIONS for child in inner.children):
            yield "dict or set comprehension", "2.7"
        elif ":" not in leaf_values(inner):
            yield "set literal", "2.7"
    elif kind == SYMBOLS.decorated and node.children[-1].type == SYMBOLS.classdef:
        yield "class decorator", "2.6"
    elif kind == SYMBOLS.yield_expr and node.parent is not None and node.parent.type != SYMBOLS.simple_stmt:
        yield "'yield' as an expression", "2.5"
    elif kind == SYMBOLS.tname:
        yield "argument annotation", "3.0"
    elif kind == SYMBOLS.star_expr:
        yield "starred assignment", "3.0"
    elif kind == SYMBOLS.global_stmt and values[:1] == ["nonlocal"]:
        yield "'nonlocal'", "3.0"
    elif kind in ASYNC:
        yield "'async'", "3.5"
    elif kind == SYMBOLS.power and is_leaf(node.children[0]) and node.children[0].value in NEWER_BUILTINS \
            and node.children[1].type == SYMBOLS.trailer and leaf_values(node.children[1])[:1] == ["("]:
        yield "builtin " + node.children[0].value, NEWER_BUILTINS[node.children[0].value]


def findings_of(tree):
    """Yields (line, what, version) for every construct newer than 2.4."""
    for node in tree.pre_order():
        found = leaf_findings(node) if is_leaf(node) else node_findings(node)
        for what, version in found:
            yield node.get_lineno(), what, version


def check(path, grammar_driver):
    text = open(path).read()
    if not text.endswith("\n"):
        text += "\n"
    try:
        tree = grammar_driver.parse_string(text)
    except parse.ParseError as failure:
        return ["%s:%d: syntax error" % (path, failure.context[1][0])]
    except (tokenize.TokenError, IndentationError) as failure:
        return ["%s: syntax error: %s" % (path, failure)]
    return ["%s:%d: %s (since %s)" % (path, line, what, version) for line, what, version in findings_of(tree)]


def main(paths):
    grammar_driver = driver.Driver(pygram.python_grammar, convert=pytree.convert)
    found = []
    for path in paths:
        found.extend(check(path, grammar_driver))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
