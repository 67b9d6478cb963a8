"""A Debian copyright file in the machine-readable format
(/usr/share/doc/<package>/copyright): which copyright and licence paragraph
covers a file of the package's source, and the licences' texts."""

import re

_FIELD = re.compile(r"^([A-Za-z][A-Za-z0-9-]*):[ \t]?(.*)$")


class CopyrightFile:
    def __init__(self, path):
        with open(path, encoding="utf-8") as copyright_file:
            paragraphs = _paragraphs(copyright_file.read())
        if not paragraphs or not paragraphs[0].get("Format", "").startswith(
                "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
            raise ValueError(f"{path} is not a copyright file in Debian's machine-readable format")
        self.path = path
        self.files = [p for p in paragraphs[1:] if "Files" in p]
        self.licenses = {_license_name(p["License"]).lower(): _license_text(p["License"])
                         for p in paragraphs[1:] if "Files" not in p and "License" in p}

    def terms_of(self, source):
        """The Files paragraph that covers a source file, by the format's rule:
        the last paragraph whose patterns match. A source of unknown name
        ("") is covered by the paragraph for every file ("*")."""
        covering = None
        for paragraph in self.files:
            if any(_matches(pattern, source) for pattern in paragraph["Files"].split()):
                covering = paragraph
        if covering is None:
            raise ValueError(f"{self.path} names no terms for {source!r}")
        return Terms(self, covering)


class Terms:
    """One Files paragraph: its copyright lines, its licence's short name (an
    expression of names joined by "and" or "or") and the licences' texts."""

    def __init__(self, copyright_file, paragraph):
        self.copyright = "\n".join(line.strip() for line in paragraph["Copyright"].split("\n") if line.strip())
        self.license = _license_name(paragraph["License"])
        own_text = _license_text(paragraph["License"])
        self.texts = []
        for name in self.license_names():
            text = own_text if own_text and len(self.license_names()) == 1 else copyright_file.licenses.get(name.lower())
            if text is None:
                raise ValueError(f"{copyright_file.path} gives no text for the licence {name}")
            self.texts.append((name, text))

    def license_names(self):
        return [name.strip() for name in re.split(r"\s+(?:and|or)\s+", self.license)]

    def key(self):
        return (self.copyright, self.license)


def _paragraphs(text):
    paragraphs = []
    for block in re.split(r"\n[ \t]*\n", text):
        fields = {}
        name = None
        for line in block.split("\n"):
            if not line.strip():
                continue
            if line[0] in " \t" and name:
                fields[name] += "\n" + line
                continue
            field = _FIELD.match(line)
            if field:
                name = field.group(1)
                fields[name] = field.group(2)
        if fields:
            paragraphs.append(fields)
    return paragraphs


def _license_name(field):
    return field.split("\n", 1)[0].strip()


def _license_text(field):
    """The text of a License field: its lines after the first, one leading
    blank taken off; a line of a lone "." is an empty line."""
    lines = field.split("\n")[1:]
    text = []
    for line in lines:
        line = line[1:] if line[:1] in (" ", "\t") else line
        text.append("" if line.strip() == "." else line.rstrip())
    return "\n".join(text).strip("\n") or None


def _matches(pattern, source):
    """A Files pattern: "*" stands for any characters, "/" included, "?" for
    one; a backslash takes the next character as it is."""
    expression = ""
    escaped = False
    for character in pattern:
        if escaped:
            expression += re.escape(character)
            escaped = False
        elif character == "\\":
            escaped = True
        elif character == "*":
            expression += ".*"
        elif character == "?":
            expression += "."
        else:
            expression += re.escape(character)
    return re.fullmatch(expression, source, re.DOTALL) is not None
