#!/usr/bin/python3
"""sbom.py --components FILE --programs FOLDER --version V --product NAME
          --publisher NAME --commit HASH --time EPOCH --serial UUID
          --signed yes|no [--build-tool PACKAGE=ROLE]... OUTPUT

Writes the release's software bill of materials, CycloneDX 1.5 in JSON: the
product, its programs as shipped (SHA-256 and signature), the parts of
the toolchain linked into them (from linked_components.py's FILE) with the
Debian packages and versions that supplied them, their licences and
suppliers, and the build tools as components outside the running product.
Everything in it comes from the commit and the build machine's packages, so
two builds of one commit give the same bytes.
"""

import argparse
import datetime
import hashlib
import json
import os
import subprocess
import urllib.parse

CYCLONEDX_VERSION = "1.5"


def main():
    arguments = parse_arguments()
    with open(arguments.components, encoding="utf-8") as components_file:
        found = json.load(components_file)
    distro = debian_release()

    programs = [program_component(arguments, name) for name in sorted(found["programs"])]
    libraries = [library_component(component, distro) for component in found["components"]]
    tools = [tool_component(*tool.split("=", 1), distro) for tool in arguments.build_tool]
    library_refs = {component["name"]: library["bom-ref"]
                    for component, library in zip(found["components"], libraries)}

    bom = {
        "$schema": f"http://cyclonedx.org/schema/bom-{CYCLONEDX_VERSION}.schema.json",
        "bomFormat": "CycloneDX",
        "specVersion": CYCLONEDX_VERSION,
        "serialNumber": f"urn:uuid:{arguments.serial.lower()}",
        "version": 1,
        "metadata": {
            "timestamp": datetime.datetime.fromtimestamp(int(arguments.time), datetime.timezone.utc)
                                         .strftime("%Y-%m-%dT%H:%M:%SZ"),
            "component": {
                "type": "application",
                "bom-ref": "qor",
                "supplier": {"name": arguments.publisher},
                "publisher": arguments.publisher,
                "name": "qor",
                "version": arguments.version,
                "description": arguments.product,
                "properties": [{"name": "qor:commit", "value": arguments.commit}],
            },
            "supplier": {"name": arguments.publisher},
        },
        "components": programs + libraries + tools,
        "dependencies": [{"ref": "qor", "dependsOn": [program["bom-ref"] for program in programs]}]
                        + [{"ref": program["bom-ref"],
                            "dependsOn": [library_refs[name] for name in found["programs"][program["name"]]]}
                           for program in programs]
                        + [{"ref": library["bom-ref"], "dependsOn": []} for library in libraries],
    }
    with open(arguments.output, "w", encoding="utf-8", newline="\n") as output:
        json.dump(bom, output, indent=2, ensure_ascii=False)
        output.write("\n")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.strip().split("\n\n")[1])
    for name in ("components", "programs", "version", "product", "publisher", "commit", "time", "serial"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--signed", required=True, choices=["yes", "no"])
    parser.add_argument("--build-tool", action="append", default=[], metavar="PACKAGE=ROLE")
    parser.add_argument("output")
    return parser.parse_args()


def program_component(arguments, name):
    with open(os.path.join(arguments.programs, name), "rb") as program:
        digest = hashlib.sha256(program.read()).hexdigest()
    return {
        "type": "application",
        "bom-ref": name,
        "supplier": {"name": arguments.publisher},
        "publisher": arguments.publisher,
        "name": name,
        "version": arguments.version,
        "scope": "required",
        "hashes": [{"alg": "SHA-256", "content": digest}],
        "properties": [{"name": "qor:authenticode-signature",
                        "value": "signed (SHA-256)" if arguments.signed == "yes" else "unsigned"}],
    }


def library_component(component, distro):
    return {
        "type": "library",
        "bom-ref": "linked:" + component["name"],
        "supplier": component["supplier"],
        "publisher": "Debian",
        "name": component["name"],
        "version": component["version"],
        "description": component["description"],
        "scope": "required",
        "licenses": licenses(component),
        "purl": debian_purl(component["package"], component["version"], component["architecture"], distro),
        "properties": [{"name": "qor:debian-package", "value": component["package"]}],
    }


def licenses(component):
    """SPDX identifiers where the licence has one; the name and text of the
    copyright file otherwise; an SPDX expression for GCC's exceptions."""
    if "license_expression" in component:
        return [{"expression": component["license_expression"]}]
    chosen = {}
    for terms in component["terms"]:
        for text in terms["texts"]:
            if text["spdx"]:
                chosen.setdefault(text["spdx"], {"license": {"id": text["spdx"]}})
            else:
                chosen.setdefault(text["name"], {"license": {
                    "name": text["name"], "text": {"contentType": "text/plain", "content": text["text"]}}})
    return [chosen[key] for key in sorted(chosen)]


def tool_component(package, role, distro):
    version, architecture = subprocess.run(
        ["dpkg-query", "-W", "-f", "${Version}\t${Architecture}", package],
        check=True, capture_output=True, text=True).stdout.split("\t")
    return {
        "type": "application",
        "bom-ref": "build-tool:" + package,
        "publisher": "Debian",
        "name": package,
        "version": version,
        "description": "build tool: " + role,
        "scope": "excluded",
        "purl": debian_purl(package, version, architecture, distro),
    }


def debian_purl(package, version, architecture, distro):
    quote = lambda text: urllib.parse.quote(text, safe="")
    return f"pkg:deb/debian/{quote(package)}@{quote(version)}?arch={quote(architecture)}&distro={quote(distro)}"


def debian_release():
    """"debian-12" and the like, from the build machine's os-release."""
    fields = {}
    with open("/etc/os-release", encoding="utf-8") as os_release:
        for line in os_release:
            if "=" in line:
                key, value = line.rstrip("\n").split("=", 1)
                fields[key] = value.strip('"')
    return f"{fields.get('ID', 'debian')}-{fields.get('VERSION_ID', 'unknown')}"


if __name__ == "__main__":
    main()
