#!/usr/bin/env python3
"""The layering check of the modules (the CTest test layering_includes).

Reads the file CMake writes at configure time (cmake/Layering.cmake: every
target of the modules' folders with its folder, sources and link items) and
fails, naming the file and the include, when:
- a file includes "module/..." of a module that the target compiling it does
  not link, directly or through a public dependency (a module's tests count as
  the module's; the areas of kovadesk, kovadesk/<area>, count as modules);
- a control library (kova_library(... CONTROL)) depends, even privately and
  through other libraries, on commongui, netpost or QtNetwork;
- a module uses a module listed after it in KOVA_MODULES, or README.md's list
  of the modules is in another order than KOVA_MODULES;
- an area of kovadesk links or includes another area off the areas' arrows
  (AREA_ARROWS), or a program's library other than through its adapter area;
- a module's library links a module library of which none of its files
  includes a header: a link that nothing uses only hides what the module
  really stands on.

  CheckLayering.py DATA                   the check
  CheckLayering.py DATA --header-owners   "owner header" for each non-test header
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
# What a control library may never depend on: the programs' services and the network.
CONTROL_FORBIDDEN_MODULES = ("commongui", "netpost")
CONTROL_FORBIDDEN_IMPORTED = ("Qt6::Network",)
TEST_FOLDERS = {"tests", "testing", "testsupport", "bench", "fuzz"}
LIBRARY_TYPES = ("STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY")

# The areas of kovadesk and the areas each may use, as the design notes draw
# them: every area stands on the shell, and the windows on runs and viewers;
# an editor area uses another only along an arrow. An arrow that names headers
# lets the area use only those of the other area (the field project reads
# climate data files, and opens no climate window). A test program is no area:
# like the program, it may wire the windows of any areas together.
COMMON_AREAS = ("shell", "runs", "viewers")
AREA_ARROWS = {
    "shell": {},
    "runs": {"shell": None},
    "viewers": {"shell": None, "runs": None},
    "files": dict.fromkeys(COMMON_AREAS),
    "soilwater": dict.fromkeys(COMMON_AREAS),
    "climate": dict.fromkeys(COMMON_AREAS),
    "fieldinputs": {**dict.fromkeys(COMMON_AREAS), "climate": None, "soilwater": None},
    "fieldrun": dict.fromkeys(COMMON_AREAS),
    "fieldproject": {**dict.fromkeys(COMMON_AREAS), "fieldrun": None,
                     "climate": ("kovadesk/climate/ClimateDataInfo.h",)},
    "pond": dict.fromkeys(COMMON_AREAS),
}
# A program's library, with the one area that adapts it to the main program.
PROGRAM_LIBRARIES = {"loamcurve": "soilwater"}


class Target:
    def __init__(self, fields):
        (self.name, self.type, self.dir, control, files, links, interface) = fields
        self.control = control.upper() in ("TRUE", "ON", "1")
        self.files = [f for f in files.split(";") if f]
        self.links = [l for l in links.split(";") if l]
        self.interface = [l for l in interface.split(";") if l]


def read_data(path):
    root, modules, targets, imported = None, [], {}, {}
    with open(path, encoding="utf-8") as data:
        for line in data:
            fields = line.rstrip("\n").split("\t")
            if fields[0] == "root":
                root = fields[1]
            elif fields[0] == "modules":
                modules = [m for m in fields[1].split(";") if m]
            elif fields[0] == "target":
                target = Target(fields[1:])
                targets[target.name] = target
            elif fields[0] == "imported":
                imported[fields[1]] = [l for l in fields[2].split(";") if l] if len(fields) > 2 else []
    return root, modules, targets, imported


def module_includes(root, path, modules):
    """Each `#include "module/..."` of a file, with its line number."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        text = source.read()
    for match in INCLUDE.finditer(text):
        include = match.group(1)
        if "/" in include and include.split("/")[0] in modules:
            yield include, text.count("\n", 0, match.start()) + 1


def area_of(path):
    """The area of a file or folder of an area library (kovadesk/<area>/...), not
    of its tests; None for anything else."""
    parts = path.split("/")
    if parts[0] != "kovadesk" or len(parts) < 3 or not TEST_FOLDERS.isdisjoint(parts[1:-1]):
        return None
    return parts[1]


def arrows_text(area):
    uses = AREA_ARROWS.get(area, {})
    return f"{area} may use " + (", ".join(
        name + (" (only " + ", ".join(headers) + ")" if headers else "") for name, headers in uses.items())
        or "no other area")


def area_faults(targets, checked, root, modules):
    """The areas' links and includes against AREA_ARROWS and PROGRAM_LIBRARIES."""
    faults = []
    areas = {}
    for name, target in sorted(targets.items()):
        area = area_of(target.dir + "/x")
        if area and target.type in LIBRARY_TYPES:
            areas[name] = area
            if area not in AREA_ARROWS:
                faults.append(f"area {area} ({name}) is not among the areas' arrows; "
                              "add it to AREA_ARROWS as the design notes draw it")
    for name, area in areas.items():
        for item in dict.fromkeys(l.lstrip("-") for l in targets[name].links + targets[name].interface):
            if item not in targets:
                continue
            other_dir = targets[item].dir + "/x"
            other = area_of(other_dir)
            library = top_module(module_of(other_dir))
            if other and other != area and other not in AREA_ARROWS.get(area, {}):
                faults.append(f"area {area} links area {other} ({name} -> {item}), off the areas' arrows: "
                              f"{arrows_text(area)}")
            elif library in PROGRAM_LIBRARIES and PROGRAM_LIBRARIES[library] != area:
                faults.append(f"area {area} links the program library {library} ({name} -> {item}); "
                              f"only area {PROGRAM_LIBRARIES[library]} adapts it to the main program")
    for path in sorted(checked):
        owners = [areas[n] for n in checked[path] if n in areas]
        if not owners:
            continue
        area = owners[0]
        for include, line in module_includes(root, path, modules):
            other = area_of(include)
            library = include.split("/")[0]
            if other and other != area:
                allowed = AREA_ARROWS.get(area, {})
                if other not in allowed:
                    faults.append(f'{path}:{line}: #include "{include}": area {area} includes area {other}, '
                                  f"off the areas' arrows: {arrows_text(area)}")
                elif allowed[other] and include not in allowed[other]:
                    faults.append(f'{path}:{line}: #include "{include}": area {area} includes area {other} '
                                  f"beyond its arrow: {arrows_text(area)}")
            elif library in PROGRAM_LIBRARIES and PROGRAM_LIBRARIES[library] != area:
                faults.append(f'{path}:{line}: #include "{include}": area {area} includes the program library '
                              f"{library}; reach it through area {PROGRAM_LIBRARIES[library]}")
    return faults


def unused_links(targets, checked, root, modules):
    """The module libraries (not tests, tools or programs) that link a module
    library directly, publicly or privately, while none of their files (sources,
    and headers they own) includes a header of its module."""
    files = {}
    for path, names in checked.items():
        for name in names:
            files.setdefault(name, []).append(path)
    faults = []
    for name, target in sorted(targets.items()):
        if target.type not in LIBRARY_TYPES or not TEST_FOLDERS.isdisjoint(target.dir.split("/")):
            continue
        included = {module_of(include) for path in files.get(name, [])
                    for include, _ in module_includes(root, path, modules)}
        for item in dict.fromkeys(l.lstrip("-") for l in target.links + target.interface):
            if item not in targets or item == name or targets[item].type not in LIBRARY_TYPES:
                continue
            module = module_of(targets[item].dir + "/x")
            if module not in included and module != module_of(target.dir + "/x"):
                faults.append(f"target {name} links {item} (module {module}), but none of its files includes "
                              f'"{module}/..."; drop the link, or include what the files use')
    return faults


def module_of(path):
    """The module of a file: its top folder; kovadesk/<area>/... is the area."""
    parts = path.split("/")
    if parts[0] == "kovadesk" and len(parts) >= 3:
        return "kovadesk/" + parts[1]
    return parts[0]


def top_module(module):
    return module.split("/")[0]


def usable(name, targets):
    """The targets whose headers `name` may include: what it links, directly or
    through a public dependency (a static library's private ones, "-x", do not
    pass on)."""
    seen, order = set(), []
    pending = [l.lstrip("-") for l in targets[name].links]
    while pending:
        current = pending.pop(0)
        if current in seen or current not in targets:
            continue
        seen.add(current)
        order.append(current)
        pending.extend(l for l in targets[current].interface if not l.startswith("-"))
    return order


def link_paths(name, targets, imported):
    """Every target and imported target `name` depends on to link, each with the
    chain of links that brings it in."""
    paths = {name: [name]}
    pending = [name]
    while pending:
        current = pending.pop(0)
        if current in targets:
            items = targets[current].links + targets[current].interface
        else:
            items = imported.get(current, [])
        for item in items:
            item = item.lstrip("-")
            if item not in paths:
                paths[item] = paths[current] + [item]
                pending.append(item)
    return paths


def header_owner(header, targets, listed):
    """The target whose options a header compiles with: the one that compiles its
    .cpp or lists it, else one that compiles a file of its folder or is made
    there, or of the nearest folder above (a library first)."""
    stem = os.path.splitext(header)[0]
    for candidate in (header, stem + ".cpp"):
        owners = listed.get(candidate, [])
        libraries = [t for t in owners if targets[t].type in LIBRARY_TYPES]
        if libraries or owners:
            return (libraries or owners)[0]
    folder = os.path.dirname(header)
    while folder:
        here = [t for t in targets.values() if any(os.path.dirname(f) == folder for f in t.files)] or \
            [t for t in targets.values() if t.dir == folder and t.files]
        libraries = [t for t in here if t.type in LIBRARY_TYPES]
        if libraries or here:
            return (libraries or here)[0].name
        folder = os.path.dirname(folder)
    return None


def module_headers(root, modules):
    for module in modules:
        for folder, subfolders, files in os.walk(os.path.join(root, module)):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(".h"):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def readme_modules(root):
    """The modules README.md lists under "## The modules", in its order."""
    names, inside = [], False
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                inside = line.strip() == "## The modules"
                continue
            match = re.match(r"- `([a-z]+)`", line) if inside else None
            if match:
                names.append(match.group(1))
    return names


def main(argv):
    root, modules, targets, imported = read_data(argv[1])
    modules = [m for m in modules if os.path.exists(os.path.join(root, m, "CMakeLists.txt"))]
    listed = {}
    for target in targets.values():
        for path in target.files:
            listed.setdefault(path, []).append(target.name)
    headers = list(module_headers(root, modules))

    if len(argv) > 2 and argv[2] == "--header-owners":
        for header in headers:
            if TEST_FOLDERS.isdisjoint(header.split("/")[:-1]):
                owner = header_owner(header, targets, listed)
                if owner:
                    print(owner, header)
        return 0

    faults = []
    allowed = {}
    for name, target in targets.items():
        allowed[name] = {module_of(target.dir + "/x")} | {module_of(targets[t].dir + "/x") for t in usable(name, targets)}

    # Every include of every file, against each target that compiles it (a
    # header against its owner's).
    checked = {}
    for path, names in listed.items():
        checked[path] = names
    for header in headers:
        if header not in checked and "fuzz" not in header.split("/"):
            owner = header_owner(header, targets, listed)
            if owner:
                checked[header] = [owner]
    for path in sorted(checked):
        for include, line in module_includes(root, path, modules):
            module = module_of(include)
            for name in checked[path]:
                if module not in allowed[name]:
                    links = ", ".join(targets[name].links) or "nothing"
                    faults.append(
                        f'{path}:{line}: #include "{include}": target {name} does not link module {module} '
                        f"(it links {links}); link what the file uses, or do not include it")

    # The control libraries, from their link dependencies.
    control = sorted(name for name, target in targets.items() if target.control)
    for name in control:
        for dependency, chain in sorted(link_paths(name, targets, imported).items()):
            forbidden = dependency in CONTROL_FORBIDDEN_IMPORTED or (
                dependency in targets and top_module(module_of(targets[dependency].dir + "/x")) in CONTROL_FORBIDDEN_MODULES)
            if forbidden:
                faults.append(f"control library {name} depends on {dependency}: {' -> '.join(chain)}")

    # Each module uses only modules listed before it.
    position = {m: i for i, m in enumerate(modules)}
    told = set()
    for name, target in sorted(targets.items()):
        mine = top_module(module_of(target.dir + "/x"))
        for dependency, chain in sorted(link_paths(name, targets, imported).items()):
            if dependency not in targets:
                continue
            theirs = top_module(module_of(targets[dependency].dir + "/x"))
            if theirs in position and mine in position and position[theirs] > position[mine] \
                    and (mine, theirs) not in told:
                told.add((mine, theirs))
                faults.append(f"module {mine} uses {theirs} ({' -> '.join(chain)}), "
                              f"but KOVA_MODULES lists {theirs} after {mine}")
    faults.extend(area_faults(targets, checked, root, modules))
    faults.extend(unused_links(targets, checked, root, modules))
    listed_in_readme = [m for m in readme_modules(root) if m in position]
    if listed_in_readme != modules:
        faults.append("README.md lists the modules as " + " ".join(listed_in_readme) +
                      "; KOVA_MODULES has " + " ".join(modules))

    if faults:
        print("Layering faults:")
        for fault in faults:
            print("  " + fault)
        return 1
    print(f"{len(checked)} files' includes agree with their targets' CMake dependencies; "
          f"modules in the order of KOVA_MODULES and README.md: {' '.join(modules)}")
    print(f"control libraries without commongui, netpost or QtNetwork in their link dependencies: {' '.join(control)}")
    print("every module library's links used by an include of its files")
    print("areas' links and includes along the areas' arrows: " +
          "; ".join(arrows_text(area) for area in AREA_ARROWS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
