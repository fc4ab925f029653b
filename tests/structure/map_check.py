#!/usr/bin/env python3
"""Checks doc/map.md against the tree it maps:
  - every path in backticks exists (a bare file name somewhere in the tree, a stem or a
    pattern with '*' as at least one file);
  - every code name in backticks occurs in the sources or build files;
  - every upward hook that the library headers declare is in one of the map's tables:
    a free `void Set…(` whose first parameter is callable (a std::function, a function
    pointer or an alias of one) or whose one parameter points to a class with virtual
    members, and every global object of a struct that holds only callables and pointers;
  - a table row names, in its second column, a file that really mentions the row's hook,
    or says nobody fills it ("–") and no source outside the hook's own module uses it.

Usage: map_check.py [SOURCE_DIR]   (exit 1 with one line per finding)
"""
import fnmatch
import os
import re
import sys

SOURCE_EXT = ('.h', '.cpp', '.py', '.cmake')
SKIP_DIRS = {'build', '.git'}
FOLDERS = re.compile(r'set\(\s*VYR1_LIBRARY_FOLDERS\s+([^)]*)\)', re.S)
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')
FILE_EXT = re.compile(r'\.(h|cpp|py|md|txt|cmake|supp)$')
NOBODY = '–'


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def tree_files(root):
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith('.'))
        for name in sorted(files):
            yield os.path.relpath(os.path.join(top, name), root)


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def split_top(text, sep):
    """Splits at sep outside (), <> and {}."""
    parts, depth, cur = [], 0, ''
    for ch in text:
        if ch in '(<{':
            depth += 1
        elif ch in ')>}':
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts


def balanced(text, start):
    """The text inside the parenthesis that opens at start."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == '(':
            depth += 1
        elif text[i] == ')':
            depth -= 1
            if depth == 0:
                return text[start + 1:i]
    return text[start + 1:]


def callable_text(text):
    return 'std::function' in text or '(*' in text.replace(' ', '')


class Tree:
    def __init__(self, root):
        self.root = root
        self.files = list(tree_files(root))
        self.basenames = {os.path.basename(f) for f in self.files}
        self.words = set()
        self.texts = {}
        for rel in self.files:
            if rel.endswith(SOURCE_EXT) or os.path.basename(rel) == 'CMakeLists.txt' or \
                    rel.startswith('scripts/'):
                text = read(os.path.join(root, rel))
                self.texts[rel] = text
                self.words.update(WORD.findall(text))
        top = read(os.path.join(root, 'CMakeLists.txt'))
        m = FOLDERS.search(top)
        self.libraries = m.group(1).split() if m else []

    def library_headers(self):
        for rel in self.files:
            if rel.endswith('.h') and rel.split('/')[0] in self.libraries:
                yield rel

    def path_exists(self, path):
        path = path.rstrip('/')
        if '/' not in path and FILE_EXT.search(path):
            return path in self.basenames
        full = os.path.join(self.root, path)
        if os.path.exists(full):
            return True
        pattern = path if '*' in path else path + '.*'
        return any(fnmatch.fnmatch(f, pattern) for f in self.files)

    def hooks(self):
        """(name, header) of every upward hook the library headers declare."""
        headers = {rel: strip_comments(self.texts[rel]) for rel in self.library_headers()}
        aliases, virtual_classes = set(), set()
        for text in headers.values():
            for m in re.finditer(r'\busing\s+(\w+)\s*=([^;]*);', text):
                if callable_text(m.group(2)):
                    aliases.add(m.group(1))
            for m in re.finditer(r'\bclass\s+(\w+)[^;{]*\{', text):
                body = text[m.end():text.find('\n};', m.end())]
                if 'virtual' in body:
                    virtual_classes.add(m.group(1))
        found = []
        for rel, text in sorted(headers.items()):
            for m in re.finditer(r'^void\s+(Set[A-Z]\w*)\s*\(', text, re.M):
                params = [p.strip() for p in split_top(balanced(text, m.end() - 1), ',')]
                first = params[0] if params else ''
                first_type = WORD.findall(first)[:1]
                pointee = re.match(r'(?:const\s+)?(\w+)\s*\*', first)
                if callable_text(first) or (first_type and first_type[0] in aliases) or \
                        (len(params) == 1 and pointee and pointee.group(1) in virtual_classes):
                    found.append((m.group(1), rel))
            structs = {}
            for m in re.finditer(r'^struct\s+(\w+)\s*\{', text, re.M):
                end = text.find('\n};', m.end())
                structs[m.group(1)] = text[m.end():end]
            for m in re.finditer(r'^(?:extern|inline)\s+(\w+)\s+(\w+)\s*;', text, re.M):
                body = structs.get(m.group(1))
                if body is None:
                    continue
                members = [s.strip() for s in split_top(body, ';') if s.strip()]
                kinds = ['call' if callable_text(s) else
                         'pointer' if re.match(r'^[\w:<>]+\s*\*\s*\w+(\s*=\s*nullptr)?$', s)
                         else 'other' for s in members]
                if members and 'other' not in kinds:
                    found.append((m.group(2), rel))
        return found

    def users(self, name, header):
        """Sources outside the hook's own module and the tests that name it."""
        stem = os.path.splitext(header)[0]
        pattern = re.compile(r'\b%s\b' % re.escape(name))
        return [rel for rel, text in self.texts.items()
                if rel.endswith(('.h', '.cpp')) and os.path.splitext(rel)[0] != stem
                and rel.split('/')[0] in self.libraries + ['app']
                and pattern.search(strip_comments(text))]


def spans(line):
    return re.findall(r'`([^`]+)`', line)


def is_path(span):
    # A leading slash is a command-line switch (/I, /CAD1:j), not a path of the tree.
    return ' ' not in span and '(' not in span and not span.startswith('/') and \
        ('/' in span or FILE_EXT.search(span))


def check(root, map_path):
    tree = Tree(root)
    text = read(map_path)
    findings = []
    for no, line in enumerate(text.splitlines(), 1):
        for span in spans(line):
            if '<' in span or '…' in span:
                continue
            if is_path(span):
                if not tree.path_exists(span):
                    findings.append('line %d: no such file: %s' % (no, span))
                continue
            for word in WORD.findall(span):
                code_like = '_' in word or any(c.isupper() for c in word)
                if code_like and word not in tree.words:
                    findings.append('line %d: %s is not in the code' % (no, word))

    rows = [line for line in text.splitlines() if line.startswith('|')]
    in_tables = set()
    for line in rows:
        for span in spans(line.split('|')[1]):
            in_tables.update(WORD.findall(span))
    hooks = tree.hooks()
    for name, header in hooks:
        if name not in in_tables:
            findings.append('hook %s (%s) is missing from the hook tables' % (name, header))

    declared = dict(hooks)
    for line in rows:
        cells = [c.strip() for c in line.strip().strip('|').split('|')]
        if len(cells) < 3:
            continue
        names = [w for s in spans(cells[0]) for w in WORD.findall(s) if w in declared]
        if not names:
            continue
        if cells[1].startswith(NOBODY):
            for name in names:
                used = tree.users(name, declared[name])
                if used:
                    findings.append('%s is said to be filled by nobody, but %s uses it' %
                                    (name, ', '.join(sorted(used))))
            continue
        fillers = [s for s in spans(cells[1]) if is_path(s) and s in tree.texts]
        if not any(re.search(r'\b(%s)\b' % '|'.join(names), tree.texts[f]) for f in fillers):
            findings.append('the row of %s names no source file that fills it' %
                            ', '.join(names))
    return findings


def main(argv):
    root = os.path.abspath(argv[1] if len(argv) > 1 else
                           os.path.join(os.path.dirname(__file__), '..', '..'))
    findings = check(root, os.path.join(root, 'doc', 'map.md'))
    for f in findings:
        print(f)
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
