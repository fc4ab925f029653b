"""Small source trees for the checks of the structure folder."""
import os


def make_tree(root, files):
    """Writes each {relative path: text} under root, making the directories."""
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
