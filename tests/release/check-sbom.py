#!/usr/bin/python3
"""check-sbom.py SCHEMA-FOLDER DIST-FOLDER VERSION COMMIT-TIME SIGNED

The bill of materials in one release's dist/ is valid CycloneDX 1.5 by the
published JSON schema (SCHEMA-FOLDER, with the SPDX and signature schemas it
refers to beside it; nothing is fetched) and says what the release holds:
the product at VERSION, stamped with the commit's time; the five programs
with the SHA-256 of those in the archive and their signature state (SIGNED
is yes or no); the linked parts that THIRD-PARTY-NOTICES.txt names, with the
versions of the Debian packages installed here; the build tools, outside the
running product, osslsigncode among them only when the release is signed;
and which program links which part.
"""

import datetime
import glob
import hashlib
import json
import os
import re
import subprocess
import sys
import urllib.parse
import zipfile

import jsonschema

PROGRAMS = ["qorcheck.exe", "qorgroups.exe", "qorlog.exe", "qormodule.exe", "qorprobe.exe"]
SCHEMA = "bom-1.5.SNAPSHOT.schema.json"
REFERRED = ["spdx.SNAPSHOT.schema.json", "jsf-0.82.SNAPSHOT.schema.json"]
UUID = re.compile(r"^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")

failures = []


def fail(message):
    print("FAIL: " + message)
    failures.append(message)


def main(schema_folder, dist, version, commit_time, signed):
    sboms = glob.glob(os.path.join(dist, "*.cdx.json"))
    if len(sboms) != 1:
        fail(f"{dist} holds {len(sboms)} bills of materials")
        sys.exit(1)
    with open(sboms[0], encoding="utf-8") as sbom_file:
        bom = json.load(sbom_file)
    with zipfile.ZipFile(glob.glob(os.path.join(dist, "*.zip"))[0]) as archive:
        shipped = {name: hashlib.sha256(archive.read(name)).hexdigest() for name in PROGRAMS}
        notices = archive.read("THIRD-PARTY-NOTICES.txt").decode("utf-8").replace("\r\n", "\n")

    for error in validator(schema_folder).iter_errors(bom):
        fail(f"not valid CycloneDX 1.5 at {'/'.join(str(p) for p in error.absolute_path)}: {error.message}")

    if not UUID.match(bom.get("serialNumber", "")):
        fail(f"the serial number {bom.get('serialNumber')} is not a UUID URN")
    time = datetime.datetime.fromtimestamp(int(commit_time), datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    metadata = bom.get("metadata", {})
    if metadata.get("timestamp") != time:
        fail(f"the time is {metadata.get('timestamp')}, not the commit's {time}")
    product = metadata.get("component", {})
    if (product.get("name"), product.get("version")) != ("qor", version):
        fail(f"the product is {product.get('name')} {product.get('version')}, not qor {version}")

    components = bom.get("components", [])
    programs = {c["name"]: c for c in components if c.get("type") == "application" and c.get("scope") == "required"}
    libraries = {c["bom-ref"]: c for c in components if c.get("type") == "library"}
    tools = {c["name"]: c for c in components if c.get("scope") == "excluded"}
    check_programs(programs, shipped, signed)
    check_libraries(libraries, notices)
    check_tools(tools, signed)
    check_dependencies(bom.get("dependencies", []), product, programs, libraries)

    if failures:
        sys.exit(1)
    print(f"{os.path.basename(sboms[0])} in {dist}: valid CycloneDX 1.5, and it matches the release")


def validator(schema_folder):
    """Draft 7, as the schema declares; the schemas it refers to come from
    the same folder and nothing else may be fetched."""
    with open(os.path.join(schema_folder, SCHEMA), encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    store = {}
    for name in REFERRED:
        with open(os.path.join(schema_folder, name), encoding="utf-8") as referred:
            store[urllib.parse.urljoin(schema["$id"], name)] = json.load(referred)

    def refuse(uri):
        raise RuntimeError(f"the schema refers to {uri}, which is not in {schema_folder}")

    resolver = jsonschema.RefResolver.from_schema(schema, store=store,
                                                  handlers={"http": refuse, "https": refuse, "file": refuse})
    # Debian's jsonschema 4.10 fails while it words the error of a list of
    # licences checked against the one-expression choice (it sorts the
    # extra items, which are objects): the same check, worded without sorting.
    checker = jsonschema.validators.extend(jsonschema.Draft7Validator, {"additionalItems": additional_items})
    return checker(schema, resolver=resolver)


def additional_items(validator, allowed, instance, schema):
    items = schema.get("items", {})
    if not validator.is_type(instance, "array") or validator.is_type(items, "object"):
        return
    if validator.is_type(allowed, "object"):
        for index, item in enumerate(instance[len(items):], start=len(items)):
            yield from validator.descend(item, allowed, path=index)
    elif not allowed and len(instance) > len(items):
        yield jsonschema.ValidationError(f"{len(instance) - len(items)} additional items are not allowed")


def check_programs(programs, shipped, signed):
    if sorted(programs) != PROGRAMS:
        fail(f"the programs are {sorted(programs)}, not {PROGRAMS}")
    state = "signed (SHA-256)" if signed == "yes" else "unsigned"
    for name, component in programs.items():
        hashes = {h["alg"]: h["content"] for h in component.get("hashes", [])}
        if hashes.get("SHA-256") != shipped.get(name):
            fail(f"{name}: SHA-256 {hashes.get('SHA-256')}, the archive's is {shipped.get(name)}")
        properties = {p["name"]: p["value"] for p in component.get("properties", [])}
        if properties.get("qor:authenticode-signature") != state:
            fail(f"{name}: signature {properties.get('qor:authenticode-signature')}, expected {state}")


def check_libraries(libraries, notices):
    """Each part as the notices name it (its heading and its Debian package
    line), with the installed version of that package in its purl."""
    named = set(re.findall(r"^\d\.\d+ (\S+): .*\n(?:    .*\n)*  Debian package: (\S+) (\S+)$", notices, re.MULTILINE))
    listed = set()
    for component in libraries.values():
        package = {p["name"]: p["value"] for p in component.get("properties", [])}.get("qor:debian-package")
        listed.add((component["name"], package, component.get("version")))
        installed = installed_version(package)
        purl = f"pkg:deb/debian/{urllib.parse.quote(package or '', safe='')}@{urllib.parse.quote(installed, safe='')}?"
        if component.get("version") != installed or not component.get("purl", "").startswith(purl):
            fail(f"{component['name']}: version {component.get('version')}, purl {component.get('purl')}; "
                 f"{package} {installed} is installed")
        if not component.get("licenses") or not component.get("supplier", {}).get("name"):
            fail(f"{component['name']} has no licence or no supplier")
    if not named or listed != named:
        fail(f"the linked parts are {sorted(listed)}, the notices name {sorted(named)}")


def check_tools(tools, signed):
    expected = {"clang-19", "lld-19", "g++-mingw-w64-i686-posix", "binutils-mingw-w64-i686", "wixl", "msitools"}
    if signed == "yes":
        expected.add("osslsigncode")
    if set(tools) != expected:
        fail(f"the build tools are {sorted(tools)}, expected {sorted(expected)}")
    for name, component in tools.items():
        if component.get("version") != installed_version(name):
            fail(f"build tool {name}: version {component.get('version')}, {installed_version(name)} is installed")


def check_dependencies(dependencies, product, programs, libraries):
    graph = {d["ref"]: d.get("dependsOn", []) for d in dependencies}
    program_refs = sorted(c["bom-ref"] for c in programs.values())
    if sorted(graph.get(product.get("bom-ref"), [])) != program_refs:
        fail(f"the product depends on {graph.get(product.get('bom-ref'))}, not on its programs {program_refs}")
    used = set()
    for ref in program_refs:
        unknown = [d for d in graph.get(ref, []) if d not in libraries]
        if unknown or not graph.get(ref):
            fail(f"{ref} depends on {graph.get(ref)}: none, or not linked parts")
        used |= set(graph.get(ref, []))
    if used != set(libraries):
        fail(f"no program links {sorted(set(libraries) - used)}")


def installed_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package or "-"],
                          capture_output=True, text=True).stdout


if __name__ == "__main__":
    if len(sys.argv) != 6:
        raise SystemExit(__doc__.strip().split("\n")[0])
    main(*sys.argv[1:])
