"""Writes a generator's files into their committed folder, or (--check) tells whether the committed
files are exactly what the generator writes, for the test that keeps them in step."""
import os


def write_or_check(folder, files, check):
    """files: name to text. Returns the exit status: 1 when checking finds a file that differs."""
    if check:
        stale = []
        for name, text in sorted(files.items()):
            path = os.path.join(folder, name)
            if not os.path.exists(path) or open(path, newline="").read() != text:
                stale.append(name)
        if stale:
            print("not what the generator writes: " + ", ".join(stale))
            return 1
        return 0
    os.makedirs(folder, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", newline="\n") as out:
            out.write(text)
    return 0
