#!/usr/bin/env python3
"""The areas' arrows of the layering check, on a small tree of its own: a link
or an include off an area's arrows fails, naming both areas; along them, or
from a test program, it passes. A library's link that none of its files'
includes uses fails too."""

import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import CheckLayering  # noqa: E402

README = "# Tree\n\n## The modules\n\n- `loamcurve`: the soil water window\n- `kovadesk`: the program\n"


def run(links, sources):
    """The check on areas climate, fieldproject, fieldinputs and pond, the program
    library loamcurve and a test program of pond; `links` and `sources` (path:
    text) change the tree. Returns the exit code and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        files = {
            "README.md": README,
            "loamcurve/CMakeLists.txt": "",
            "loamcurve/FormSoilWater.h": "",
            "kovadesk/CMakeLists.txt": "",
            "kovadesk/climate/ClimateDataInfo.h": "",
            "kovadesk/climate/FormClimate.h": "",
            "kovadesk/fieldproject/Project.cpp": "",
            "kovadesk/fieldinputs/Soil.cpp": "",
            "kovadesk/pond/Pond.cpp": "",
            "kovadesk/pond/tests/PondTest.cpp": '#include "kovadesk/climate/FormClimate.h"\n',
        }
        files.update(sources)
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        targets = [
            ("loamcurvelib", "STATIC_LIBRARY", "loamcurve", "loamcurve/FormSoilWater.h"),
            ("kovadesk_climate", "STATIC_LIBRARY", "kovadesk/climate",
             "kovadesk/climate/ClimateDataInfo.h;kovadesk/climate/FormClimate.h"),
            ("kovadesk_fieldproject", "STATIC_LIBRARY", "kovadesk/fieldproject", "kovadesk/fieldproject/Project.cpp"),
            ("kovadesk_fieldinputs", "STATIC_LIBRARY", "kovadesk/fieldinputs", "kovadesk/fieldinputs/Soil.cpp"),
            ("kovadesk_pond", "STATIC_LIBRARY", "kovadesk/pond", "kovadesk/pond/Pond.cpp"),
            ("kovadesk_pond_tests", "EXECUTABLE", "kovadesk/pond/tests", "kovadesk/pond/tests/PondTest.cpp"),
        ]
        links = {"kovadesk_pond_tests": "kovadesk_pond;kovadesk_climate", **links}
        data = os.path.join(root, "layering.txt")
        with open(data, "w", encoding="utf-8") as out:
            out.write(f"# kova-layering 1\nroot\t{root}\nmodules\tloamcurve;kovadesk\n")
            for name, kind, folder, sources_of in targets:
                out.write(f"target\t{name}\t{kind}\t{folder}\tFALSE\t{sources_of}\t{links.get(name, '')}\t\n")
        printed = io.StringIO()
        with redirect_stdout(printed):
            code = CheckLayering.main(["CheckLayering.py", data])
        return code, printed.getvalue()


class AreaArrows(unittest.TestCase):
    def test_links_and_includes_against_the_arrows(self):
        climate_data = '#include "kovadesk/climate/ClimateDataInfo.h"\n'
        climate_window = '#include "kovadesk/climate/FormClimate.h"\n'
        cases = [
            # (what, links, sources, the faults printed: none when the check passes)
            ("along the arrows, and a test program wiring any areas",
             {"kovadesk_fieldproject": "kovadesk_climate"}, {"kovadesk/fieldproject/Project.cpp": climate_data}, []),
            ("a link and an include off the arrows", {"kovadesk_pond": "kovadesk_climate"},
             {"kovadesk/pond/Pond.cpp": climate_data},
             ["area pond links area climate (kovadesk_pond -> kovadesk_climate), off the areas' arrows",
              'kovadesk/pond/Pond.cpp:1: #include "kovadesk/climate/ClimateDataInfo.h": area pond includes area '
              "climate, off the areas' arrows"]),
            ("an include beyond an arrow that names its headers", {"kovadesk_fieldproject": "kovadesk_climate"},
             {"kovadesk/fieldproject/Project.cpp": climate_data + climate_window},
             ['kovadesk/fieldproject/Project.cpp:2: #include "kovadesk/climate/FormClimate.h": area fieldproject '
              "includes area climate beyond its arrow"]),
            ("a program's library outside its adapter", {"kovadesk_fieldinputs": "loamcurvelib"},
             {"kovadesk/fieldinputs/Soil.cpp": '#include "loamcurve/FormSoilWater.h"\n'},
             ["area fieldinputs links the program library loamcurve (kovadesk_fieldinputs -> loamcurvelib)",
              'kovadesk/fieldinputs/Soil.cpp:1: #include "loamcurve/FormSoilWater.h": area fieldinputs includes the '
              "program library loamcurve"]),
            ("a link that no file of the library includes (a test program's is not asked)",
             {"kovadesk_fieldproject": "kovadesk_climate"}, {},
             ["target kovadesk_fieldproject links kovadesk_climate (module kovadesk/climate), but none of its files "
              'includes "kovadesk/climate/..."']),
        ]
        for what, links, sources, faults in cases:
            with self.subTest(what):
                code, printed = run(links, sources)
                self.assertEqual(code, 1 if faults else 0, printed)
                for fault in faults:
                    self.assertIn(fault, printed)
                self.assertEqual(printed.count("\n  "), len(faults), printed)  # those faults alone


if __name__ == "__main__":
    unittest.main()
