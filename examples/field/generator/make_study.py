#!/usr/bin/env python3
"""Writes the field model sample study: two soils under one generated climate.

The weather is made here, not taken from anywhere: a small stochastic
generator for a temperate continental site (about 42 degrees north, some
30 inches of precipitation a year, cold snowy winters, warm summers).

  precipitation   a two-state (wet/dry) Markov chain per month; the amount of
                  a wet day is drawn from a gamma distribution whose mean is
                  set so that each month reaches its target total on average
  air temperature a seasonal sine for the daily mean plus a first-order
                  autoregressive anomaly (day-to-day persistence); the daily
                  range is wider in spring and summer and narrower on wet days
  potential evap  the Hargreaves temperature method: extraterrestrial
                  radiation from latitude and day of year, times the mean
                  temperature and the square root of the daily range

Everything uses a fixed seed, so the files come out byte for byte the same on
every run. Only the Python 3 standard library is used.

    python3 examples/field/generator/make_study.py [OUTPUT_FOLDER]

writes sandy-loam.kvf and silty-clay-loam.kvf (default: examples/field).
"""

import calendar
import datetime
import math
import os
import random
import sys

SEED = 20261216
FIRST_YEAR = 2001
LAST_YEAR = 2020          # 20 simulated years
LATITUDE = 42.0           # degrees north
WRITTEN = "Dec 16, 2026 12:00"   # fixed, so the files do not change per run
VERSION = "1.0.0"

# Monthly precipitation targets (in), January first: about 30.5 in a year,
# a dry winter and a wet late spring, as in the continental interior.
MONTHLY_PRECIP = [1.0, 1.0, 2.0, 3.0, 3.9, 4.1, 3.6, 3.5, 3.0, 2.4, 1.8, 1.2]
# Chance of a wet day after a dry day, by month; after a wet day it is P_WET_WET.
P_DRY_WET = [0.20, 0.20, 0.23, 0.26, 0.28, 0.28, 0.25, 0.24, 0.22, 0.21, 0.21, 0.20]
P_WET_WET = 0.45
GAMMA_SHAPE = 0.8         # skewed daily amounts: many small, a few large

# Air temperature (deg F): mean of the year, half the seasonal swing, coldest day.
MEAN_TEMPERATURE = 48.0
SEASONAL_AMPLITUDE = 25.0
COLDEST_DAY = 18
ANOMALY_PERSISTENCE = 0.7
ANOMALY_SD_WINTER = 7.0   # winters vary more from day to day than summers
ANOMALY_SD_SUMMER = 4.0
WET_DAY_RANGE_CUT = 5.0   # clouds narrow the daily range

MM_PER_INCH = 25.4
PET_COEFFICIENT = [0.55, 0.70, 0.78, 0.84, 0.88, 0.88, 0.88, 0.86, 0.80, 0.70, 0.58, 0.53]


def days_in_year(year):
    return 366 if calendar.isleap(year) else 365


def month_of_day(year, doy):
    """Month (1-12) of a day of year."""
    day = doy
    for month in range(1, 13):
        length = calendar.monthrange(year, month)[1]
        if day <= length:
            return month
        day -= length
    raise ValueError("day of year beyond the year")


def extraterrestrial_radiation_mm(doy, year_length):
    """Daily extraterrestrial radiation at LATITUDE, as mm of water evaporated."""
    phi = math.radians(LATITUDE)
    angle = 2 * math.pi * doy / year_length
    inverse_distance = 1 + 0.033 * math.cos(angle)
    declination = 0.409 * math.sin(angle - 1.39)
    sunset = math.acos(max(-1.0, min(1.0, -math.tan(phi) * math.tan(declination))))
    ra_mj = (24 * 60 / math.pi) * 0.0820 * inverse_distance * (
        sunset * math.sin(phi) * math.sin(declination)
        + math.cos(phi) * math.cos(declination) * math.sin(sunset))
    return 0.408 * ra_mj  # MJ/m2/day to mm/day


def hargreaves_inches(tmax_f, tmin_f, doy, year_length):
    tmax = (tmax_f - 32) / 1.8
    tmin = (tmin_f - 32) / 1.8
    mean = (tmax + tmin) / 2
    if mean <= -17.8 or tmax <= tmin:
        return 0.0
    mm = 0.0023 * extraterrestrial_radiation_mm(doy, year_length) * (mean + 17.8) * math.sqrt(tmax - tmin)
    return mm / MM_PER_INCH


def generate_weather():
    """{year: (precip[], tmax[], tmin[], pet[])}, each list indexed by day of year - 1."""
    rng = random.Random(SEED)
    weather = {}
    wet = False
    anomaly = 0.0
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        n = days_in_year(year)
        precip, tmax, tmin, pet = [], [], [], []
        for doy in range(1, n + 1):
            m = month_of_day(year, doy) - 1
            p01 = P_DRY_WET[m]
            wet = rng.random() < (P_WET_WET if wet else p01)
            wet_share = p01 / (1 - P_WET_WET + p01)
            month_days = calendar.monthrange(year, m + 1)[1]
            mean_amount = MONTHLY_PRECIP[m] / (wet_share * month_days)
            amount = 0.0
            if wet:
                amount = max(0.01, round(rng.gammavariate(GAMMA_SHAPE, mean_amount / GAMMA_SHAPE), 2))
            precip.append(amount)

            season = -math.cos(2 * math.pi * (doy - COLDEST_DAY) / n)  # -1 in January, +1 in July
            mean = MEAN_TEMPERATURE + SEASONAL_AMPLITUDE * season
            sd = ANOMALY_SD_WINTER + (ANOMALY_SD_SUMMER - ANOMALY_SD_WINTER) * (season + 1) / 2
            anomaly = ANOMALY_PERSISTENCE * anomaly + rng.gauss(0.0, sd * math.sqrt(1 - ANOMALY_PERSISTENCE ** 2))
            spread = 18.0 + 4.0 * math.sin(2 * math.pi * (doy - 80) / n) - (WET_DAY_RANGE_CUT if wet else 0.0)
            spread = max(4.0, spread + rng.gauss(0.0, 2.0))
            high = round(mean + anomaly + spread / 2, 1)
            low = round(mean + anomaly - spread / 2, 1)
            tmax.append(high)
            tmin.append(low)
            pet.append(round(hargreaves_inches(high, low, doy, n), 3))
        weather[year] = (precip, tmax, tmin, pet)
    return weather


def monthly_evaporation(weather):
    """Mean daily potential evaporation of each calendar month over all years (in/day)."""
    sums, counts = [0.0] * 12, [0] * 12
    for year, (_, _, _, pet) in weather.items():
        for doy, value in enumerate(pet, start=1):
            m = month_of_day(year, doy) - 1
            sums[m] += value
            counts[m] += 1
    return [sums[m] / counts[m] for m in range(12)]


# ---------------------------------------------------------------------------
# Crops. Each curve is a list of (day of year, value); the model draws straight
# lines between the points and holds the end values. The rotation is corn,
# soybean, winter wheat; the wheat is sown in the fall of the soybean year.

CROPS = {
    "corn": {
        "canopy": [(1, 0.0), (130, 0.0), (150, 0.05), (205, 0.95), (250, 0.90), (275, 0.40), (285, 0.0)],
        "greenness": [(1, 1.0), (230, 1.0), (275, 0.2), (285, 0.0)],
        "roots": [(1, 2.0), (130, 2.0), (150, 4.0), (215, 42.0), (285, 42.0), (286, 2.0)],
        "yield": [(1, 0.0), (180, 0.3), (200, 1.0), (220, 1.0), (245, 0.4), (285, 0.0)],
        "uptake": [(1, 0.0), (145, 0.0), (175, 0.15), (215, 0.70), (250, 1.0)],
        "cn": 72, "nitrogen_uptake": 180, "residue": 45,
        # day, nitrate, ammonium, urea, tracer (lb/acre)
        "applications": [(120, 0, 60, 60, 0), (170, 40, 0, 0, 0)],
        "sprinkler": (15, 6, 31, 8), "sprinkler_every": 7,
    },
    "soybean": {
        "canopy": [(1, 0.0), (140, 0.0), (160, 0.05), (215, 0.95), (255, 0.85), (275, 0.0), (295, 0.0),
                   (330, 0.10)],
        "greenness": [(1, 1.0), (240, 1.0), (270, 0.1), (285, 1.0)],
        "roots": [(1, 2.0), (140, 2.0), (160, 4.0), (220, 36.0), (275, 36.0), (276, 2.0), (330, 6.0)],
        "yield": [(1, 0.0), (195, 0.3), (215, 1.0), (240, 1.0), (260, 0.3), (275, 0.0)],
        "uptake": [(1, 0.0), (150, 0.0), (200, 0.4), (240, 1.0)],
        "cn": 74, "nitrogen_uptake": 60, "residue": 35,
        "applications": [],
        "sprinkler": (1, 7, 31, 8), "sprinkler_every": 8,
    },
    "wheat": {
        "canopy": [(1, 0.10), (80, 0.10), (110, 0.30), (150, 0.90), (175, 0.70), (195, 0.0)],
        "greenness": [(1, 0.6), (90, 1.0), (165, 1.0), (190, 0.1), (195, 0.0)],
        "roots": [(1, 10.0), (80, 10.0), (150, 40.0), (195, 40.0), (196, 2.0)],
        "yield": [(1, 0.0), (120, 0.3), (145, 1.0), (165, 1.0), (185, 0.3), (195, 0.0)],
        "uptake": [(1, 0.0), (85, 0.0), (120, 0.4), (165, 1.0)],
        "cn": 70, "nitrogen_uptake": 110, "residue": 40,
        "applications": [(95, 40, 0, 40, 0)],
        "sprinkler": (15, 4, 15, 6), "sprinkler_every": 10,
    },
}
ROTATION = ["corn", "soybean", "wheat"]

# Soils: (depth of layer bottom in, sand %, clay %, organic matter %, gravel %, bulk density g/cm3).
# The first record is the thin evaporative layer, the last the image layer below the profile.
SANDY_LOAM = [
    (2, 66, 10, 2.0, 0, 1.50), (6, 66, 10, 2.0, 0, 1.50), (12, 65, 11, 1.5, 0, 1.52),
    (18, 64, 12, 1.0, 2, 1.55), (24, 64, 12, 0.8, 2, 1.57), (36, 68, 9, 0.5, 5, 1.60),
    (48, 70, 8, 0.3, 5, 1.62), (60, 72, 7, 0.2, 8, 1.63), (72, 72, 7, 0.2, 8, 1.63),
]
SILTY_CLAY_LOAM = [
    (2, 10, 32, 3.2, 0, 1.30), (6, 10, 32, 3.2, 0, 1.30), (12, 9, 33, 2.8, 0, 1.33),
    (18, 8, 35, 2.2, 0, 1.36), (24, 8, 36, 1.8, 0, 1.38), (36, 7, 37, 1.2, 0, 1.40),
    (48, 7, 37, 0.8, 0, 1.42), (60, 8, 36, 0.5, 0, 1.44), (72, 8, 35, 0.4, 0, 1.45),
    (84, 8, 35, 0.4, 0, 1.45),
]


def number(value, decimals):
    """Fixed-point text; Python's format is not locale-dependent."""
    text = f"{value:.{decimals}f}"
    return "0" if decimals == 0 and text == "-0" else text


class Writer:
    def __init__(self):
        self.lines = []

    def __call__(self, *parts):
        self.lines.append(" ".join(str(p) for p in parts))

    def text(self):
        return "\r\n".join(self.lines) + "\r\n"  # the input files are DOS text


def curve(w, keyword, points, susceptibility=False):
    w(keyword)
    w(len(points), "     number of points (day of year, value)")
    for day, value in points:
        w(day, number(value, 2))
    if susceptibility:
        w(0, "     susceptibility points (0: the default curve)")


def daily_block(w, keyword, year, values, decimals, pairs=False):
    """One month per line, by day of year; a common year's unused day 366 is -999."""
    w(keyword)
    w(year)
    doy = 0
    for month in range(1, 13):
        length = calendar.monthrange(year, month)[1]
        cells = []
        for _ in range(length):
            cells.append(" ".join(number(v, decimals) for v in values[doy]) if pairs else number(values[doy], decimals))
            doy += 1
        if month == 12 and doy < 366:
            cells.append("-999 -999" if pairs else "-999")
        w(" ".join(cells))


def write_study(path, site):
    weather = site["weather"]
    w = Writer()
    w("NOECHO")
    w("TITLE")
    w(site["title"])
    w(site["description"])
    w(f"Jan 01, {FIRST_YEAR}")
    w(f"Dec 31, {LAST_YEAR}")
    w(WRITTEN)
    w(VERSION)
    w("PRINT OPTIONS  Annual = 1  Monthly = 1  Daily = 1  Irrigation = 1  Graph = 1  "
      f"Salinity = {site['chemistry']}  Nitrogen = {site['chemistry']}  Detailed = 1")
    w("USER INFORMATION")
    w("Kova sample study: generated weather, see examples/field/generator/README.md")
    w(f"Weather generator seed {SEED}, latitude {number(LATITUDE, 1)} N")
    w("")
    w("FILES")
    w("Climate: generated by examples/field/generator/make_study.py")
    w(f"Soil: {site['soil_name']}")
    w("")
    w("SOIL EQUATIONS = 1")
    w("LAYERS  count, fraction of FC before unlimited drainage, max drainage (in/day), evaporation conductivity")
    w(len(site["layers"]), number(site["drainage_fraction"], 2), number(site["max_drainage"], 2), "0.05")
    last = len(site["layers"])
    for i, (depth, sand, clay, om, gravel, density) in enumerate(site["layers"], start=1):
        note = "   evaporative layer" if i == 1 else ("   image layer" if i == last else "")
        w(0, depth, sand, clay, number(om, 1), gravel, number(density, 2) + note)
    w("WATER TABLE  rows, ground water salinity (dS/m), nitrate, tracer (ppm)")
    rows = site["water_table"]
    w(len(rows), "0 0 0")
    for month, day, depth in rows:
        w(month, day, depth, "    month, day, depth (in)")
    w("FREEZE  snow accumulation and melt temperatures (deg C), melt factor (mm/deg C/day), frost decay")
    w("0.0 0.5 4.57 0.97")
    w("MONTHLY  mean daily potential evaporation (in/day), then PET coefficients, January first")
    w(" ".join(number(v, 3) for v in monthly_evaporation(weather)))
    w(" ".join(number(v, 2) for v in PET_COEFFICIENT))
    w("STRESS  PET axis of the stress table (in/day)")
    w("0.05 0.10 0.25 0.40 0.70")

    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        crop_name = ROTATION[(year - FIRST_YEAR) % len(ROTATION)]
        crop = CROPS[crop_name]
        w(f"***  {year}: {crop_name}")
        w("DATES  year, start day, start month, end day, end month")
        w(year, 1, 1, 31, 12)
        curve(w, "CANOPY", crop["canopy"], susceptibility=True)
        curve(w, "GREENNESS", crop["greenness"], susceptibility=True)
        curve(w, "ROOT DEPTHS", crop["roots"])
        curve(w, "YIELD SUSCEPTIBILITY", crop["yield"])
        curve(w, "CHEMICAL UPTAKE", crop["uptake"])
        w("INTERCEPTION  soil surface and canopy storage (in)")
        w("0.05 0.10")
        w("SCS CN  fallow, cropped")
        w(site["cn_fallow"], crop["cn"] + site["cn_shift"])
        site["irrigation"](w, year, crop)
        if site["chemistry"]:
            w("NUTRIENT")
            w("0.8     optimal nitrification")
            w("0.5     bypass fraction of field capacity")
            w(crop["residue"], "     total residue nitrogen (lb/acre)")
            w(crop["nitrogen_uptake"], "    total crop nitrogen uptake (lb/acre)")
            applications = list(crop["applications"])
            if year == FIRST_YEAR:
                applications[0] = applications[0][:4] + (50,)  # a tracer pulse in the first spring
            w(len(applications), "      number of applications (day, nitrate, ammonium, urea, tracer lb/acre)")
            for application in applications:
                w(*application)
            if year == FIRST_YEAR:
                # The starting salt and nitrogen of the profile, set on the first day.
                w("SALINITY  observed soil salinity (dS/m)")
                w(1)
                w(1, 1, year, 1, *site["start_salinity"])
                w("NO3  observed soil nitrate (lb/acre)")
                w(1)
                w(1, 1, year, 1, *site["start_nitrate"])
                w("NH4  observed soil ammonium (lb/acre)")
                w(1)
                w(1, 1, year, 1, *site["start_ammonium"])
        precip, tmax, tmin, pet = weather[year]
        daily_block(w, "PRECIPITATION", year, precip, 2)
        daily_block(w, "AIR TEMPERATURE", year, list(zip(tmax, tmin)), 1, pairs=True)
        daily_block(w, "POTENTIAL EVAP", year, pet, 3)
        w("GO")
    w("STOP")
    with open(path, "w", encoding="ascii", newline="") as out:
        out.write(w.text())


def sprinkler_schedule(w, year, crop):
    """Fixed dates: one inch every few days inside the crop's window, saline well water."""
    start_day, start_month, end_day, end_month = crop["sprinkler"]
    end_doy = sum(calendar.monthrange(year, m)[1] for m in range(1, end_month)) + end_day
    w("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE")
    w("Sprinkler", 1, 1, start_day, start_month, year, end_day, end_month, year, 5, 12, 0)
    w(1, "     timing: every n days until the day")
    w(end_doy, crop["sprinkler_every"])
    w(1, "     depth: inches from the day on")
    w(1, "1.00")
    w(1, "     irrigation water: day, month, salinity (dS/m), nitrate, tracer (ppm)")
    w(1, 1, "1.2", 8, 0)


def furrow_on_depletion(w, year, crop):
    """Irrigate when 30 % of the root zone's available water is used; refill to field capacity.
    Over the shallow water table of this soil that happens only in dry summers."""
    start_day, start_month, end_day, end_month = crop["sprinkler"]
    w("IRRIGATION  TIME  DEPTH       START         END  MIN INTERVAL   MAX DEPTH  MAX NITRATE")
    w("Furrow", 3, 3, start_day, start_month, year, end_day, end_month, year, 10, 10, 0)
    w(1, "     timing: depletion limit from the day on")
    w(1, "0.30")
    w(1, "     depth: field capacity multiplier from the day on")
    w(1, "1.00")
    w(0, "     irrigation water analyses")


# ---------------------------------------------------------------------------
# The same weather as documents of the main program's climate editors: a daily
# weather data file, an evaporation defaults file for each estimation method,
# and a location climate file linking them. They are text-table files in the
# layout their templates give (share/kova/System/*.ftmp), Windows-1252, CR LF.

STATION = "Sample Site"
CLIMATE_FILES = {
    "data": "sample-site.kcd",
    "pan": "sample-pan.ked",
    "penman": "sample-penman.ked",
    "climate": "sample-site.kcl",
}


def cell(value):
    """The shortest text that reads back as the value, "." always, no exponent."""
    text = repr(float(value))
    if text.endswith(".0"):
        text = text[:-2]
    return "0" if text == "-0" else text


def rows_table(name, fields, name_width=32, units_width=5):
    """A table of one record laid out in rows: name, unit (each as wide as the template says), value."""
    lines = [name]
    for field, units, value in fields:
        lines.append(f"{field:<{name_width}}\t{units:<{units_width}}\t{value}")
    return lines


def columns_table(name, headers, units, records):
    return [name, "\t".join(headers), "\t".join(units)] + ["\t".join(r) for r in records]


def write_document(path, tables):
    lines = []
    for k, table in enumerate(tables):
        if k:
            lines.append("")
        lines += table
    with open(path, "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp1252"))


def pan_evaporation(year, doy, pet):
    """Pan evaporation that the monthly pan coefficients turn into the potential evaporation."""
    return round(pet / PET_COEFFICIENT[month_of_day(year, doy) - 1], 3)


def write_climate_documents(folder, weather):
    os.makedirs(folder, exist_ok=True)
    deg_f = "\u00b0F"
    records = []
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        precip, tmax, tmin, pet = weather[year]
        for doy in range(1, days_in_year(year) + 1):
            date = datetime.date(year, 1, 1) + datetime.timedelta(days=doy - 1)
            i = doy - 1
            records.append([f"{date.month:02d}/{date.day:02d}/{date.year:04d}", cell(precip[i]),
                            cell(pan_evaporation(year, doy, pet[i])), cell(pet[i]), cell(tmax[i]), cell(tmin[i])])
    write_document(os.path.join(folder, CLIMATE_FILES["data"]), [columns_table(
        "Weather Data",
        [f"{STATION}-date", "Precipitation", "Pan Evaporation", "Estimated Penman Evaporation",
         "Maximum Temperature", "Minimum Temperature"],
        ["", "in", "in", "in", deg_f, deg_f], records)])

    # Monthly totals over the 20 years: the potential evaporation and the pan's.
    pet_month, pan_month = [0.0] * 12, [0.0] * 12
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        pet = weather[year][3]
        for doy in range(1, days_in_year(year) + 1):
            m = month_of_day(year, doy) - 1
            pet_month[m] += pet[doy - 1]
            pan_month[m] += pan_evaporation(year, doy, pet[doy - 1])
    years = LAST_YEAR - FIRST_YEAR + 1
    for name, monthly, method, coefficients in (
            ("pan", pan_month, "Pan", PET_COEFFICIENT),
            ("penman", pet_month, "Penman (Lake)", [1.0] * 12)):
        annual = sum(monthly) / years
        shares = [round(100.0 * v / sum(monthly), 1) for v in monthly]
        shares[6] = round(shares[6] + 100.0 - sum(shares), 1)  # the shares add up to 100
        write_document(os.path.join(folder, CLIMATE_FILES[name]), [
            rows_table("General", [
                ("Description", "", f"{STATION}, {method.lower()} evaporation {FIRST_YEAR}-{LAST_YEAR}"),
                ("Estimation Method", "", method),
                ("Annual Evaporation", "in", cell(round(annual, 1))),
                ("Precipitation Coefficient", "", "1")]),
            columns_table("Monthly Distribution", [str(m) for m in range(1, 13)], ["%"] * 12,
                          [[cell(v) for v in shares]]),
            columns_table("PET Coefficient", [str(m) for m in range(1, 13)], [""] * 12,
                          [[cell(v) for v in coefficients]]),
        ])

    annual_precip = round(sum(sum(p) for p, _, _, _ in weather.values()) / years, 1)
    pan_annual = round(sum(pan_month) / years, 1)
    write_document(os.path.join(folder, CLIMATE_FILES["climate"]), [rows_table("General", [
        ("Description", "", f"{STATION} at {LATITUDE:.0f} degrees north, {FIRST_YEAR}-{LAST_YEAR}"),
        ("Precipitation File", "", "Climate Data\\" + CLIMATE_FILES["data"]),
        ("Evaporation File", "", "Climate Data\\" + CLIMATE_FILES["data"]),
        ("Temperature File", "", "Climate Data\\" + CLIMATE_FILES["data"]),
        ("Use Evaporation File", "", "-1"),
        ("Use Temperature File", "", "-1"),
        ("Evaporation Defaults File", "", "Evaporation Defaults\\" + CLIMATE_FILES["pan"]),
        ("Study Site Annual Precipitation", "in", cell(annual_precip)),
        ("Data Site Annual Precipitation", "in", cell(annual_precip)),
        ("Study Site Annual Evaporation", "in", cell(pan_annual)),
        ("Data Site Annual Evaporation", "in", cell(pan_annual)),
        ("Temperature Difference", deg_f, "0"),
        ("Snow Accum. Temperature", deg_f, "32"),
        ("Snow Melt Temperature", deg_f, "33"),
        ("Snow Melt Rate Factor", "", "4"),
        ("Soil Freezing Coefficient", "", "0.97"),
    ])])


# The two soils as documents of the main program's soil editor. The editor's
# profile starts with a 1 in evaporation layer over the rest of the first 6 in,
# so the generator's thin top layers become layers of 1 and 5 in; gravel is held
# by weight, as every soil file holds it.
SOIL_FILES = {
    "sandy-loam.ksl": {
        "description": "Sandy loam, 60 in over the image layer", "group": "B", "drainage": 1,
        "salinity": 1.2, "nitrate": 8, "layers": SANDY_LOAM, "water_table": [],
    },
    "silty-clay-loam.ksl": {
        "description": "Silty clay loam, 72 in over the image layer, seasonal water table", "group": "C",
        "drainage": 0.5, "salinity": None, "nitrate": None, "layers": SILTY_CLAY_LOAM,
        "water_table": [(1, 1, 54), (4, 1, 30), (7, 1, 60), (10, 1, 72)],
    },
}


def write_soil_documents(folder):
    os.makedirs(folder, exist_ok=True)
    for name, soil in SOIL_FILES.items():
        bottoms = [1] + [bottom for bottom, *_ in soil["layers"][1:]]
        records, top = [], 0
        for k, (bottom, texture) in enumerate(zip(bottoms, soil["layers"]), start=1):
            _, sand, clay, organic, gravel, density = texture
            records.append([str(k), cell(bottom), cell(bottom - top), cell(sand), cell(clay), cell(organic),
                            cell(gravel), cell(density), "0"])
            top = bottom
        optional = lambda value: "" if value is None else cell(value)
        write_document(os.path.join(folder, name), [
            rows_table("General", [
                ("Description", "", soil["description"]),
                ("Hydrologic Group", "", soil["group"]),
                ("FC", "% Vol.", "100"),
                ("Max Drainage Rate", "in/day", cell(soil["drainage"])),
                ("Evaporation Conductivity", "%", "5"),
                ("Ground Water Salinity", "dS/m", optional(soil["salinity"])),
                ("Ground Water Nitrate", "ppm", optional(soil["nitrate"])),
                ("Ground Water Tracer", "ppm", "")], name_width=25, units_width=10),
            columns_table("Layers",
                          ["Layer", "Depth", "Thickness", "Sand", "Clay", "Organic Matter", "Gravel",
                           "Bulk Density", "Salinity"],
                          ["", "in", "in", "% Wt.", "% Wt.", "% Wt.", "% Wt.", "g/cm^3", "dS/m"], records),
            columns_table("Water Table", ["Date", "Depth"], ["", "in"],
                          [[f"{MONTH_NAMES[m - 1]} {d:02d}, 2000", cell(depth)] for m, d, depth in soil["water_table"]]),
        ])


# ---------------------------------------------------------------------------
# The study's crops and its two rotations as documents of the main program's
# crop and management editors, in the layout of their templates
# (share/kova/System/Crop.ftmp and Management.ftmp). Curve dates are days of
# the year 2000; the sandy loam field's specific irrigation dates keep their
# years (2001 to 2003, one rotation). The yield susceptibility of a crop
# document runs from 0 to 0.5 (the editor's range): the study's 0 to 1 halved.

CROP_TITLES = {"corn": "Corn, grain", "soybean": "Soybean", "wheat": "Winter wheat"}
CROP_OPTIONS = {"corn": ("Row Crop", "Straight Row", "Good"), "soybean": ("Row Crop", "Contoured", "Good"),
                "wheat": ("Small Grain", "Straight Row", "Good")}


MONTH_NAMES = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def full_date(date):
    """"Jun 15, 2001", in English whatever the locale."""
    return f"{MONTH_NAMES[date.month - 1]} {date.day:02d}, {date.year:04d}"


def day_of_2000(doy):
    return full_date(datetime.date(2000, 1, 1) + datetime.timedelta(days=doy - 1))


def curve_table(name, field, units, points, scale):
    return columns_table(name, ["Date", field], ["", units],
                         [[day_of_2000(day), cell(round(value * scale, 3))] for day, value in points])


def write_crop_documents(folder):
    os.makedirs(folder, exist_ok=True)
    for name in ROTATION:
        crop = CROPS[name]
        land_use, treatment, condition = CROP_OPTIONS[name]
        write_document(os.path.join(folder, name + ".kcr"), [
            rows_table("General", [
                ("Description", "", CROP_TITLES[name] + ", sample study"),
                ("Land Use", "", land_use),
                ("Treatment / Practice", "", treatment),
                ("Hydrologic Condition", "", condition),
                ("Wilting Point Factor", "", "1"),
                ("Maximum Canopy Interception", "in", "0.1"),
                ("Maximum Soil Surface Interception", "in", "0.05")]),
            curve_table("Canopy Curve", "Percent", "%", crop["canopy"], 100),
            curve_table("Greenness Curve", "Percent", "%", crop["greenness"], 100),
            curve_table("Root Depth Curve", "Depth", "in", crop["roots"], 1),
            curve_table("Yield Sus. Curve", "Susceptibility", "", crop["yield"], 0.5),
            curve_table("Nitrogen Uptake Curve", "Percent", "%", crop["uptake"], 100),
        ])


def write_management_documents(folder):
    os.makedirs(folder, exist_ok=True)
    irrigation_fields = ["Rotation Year", "Irrigation Method", "Timing Option", "Depth Option", "Timing Units",
                         "Depth Units", "Start Date", "End Date", "Minimum Interval", "Maximum Depth",
                         "Maximum Nitrate", "Soil Layer", "Days in Moving Average"]
    irrigation_units = ["", "", "", "", "", "", "", "", "days", "in", "lb/acre", "", ""]
    for site, method in (("sandy-loam", "Sprinkler"), ("silty-clay-loam", "Furrow")):
        rotation, irrigation, timing, depth, chemistry, applied = [], [], [], [], [], []
        for k, name in enumerate(ROTATION):
            crop = CROPS[name]
            year = k + 1
            calendar_year = FIRST_YEAR + k
            rotation.append([str(year), "Crop\\" + name + ".kcr", cell(crop["residue"]),
                             cell(crop["nitrogen_uptake"])])
            start_day, start_month, end_day, end_month = crop["sprinkler"]
            start = datetime.date(calendar_year, start_month, start_day)
            end = datetime.date(calendar_year, end_month, end_day)
            # The season's window as days of the year 2000; the specific dates keep their years.
            window = (full_date(start.replace(year=2000)), full_date(end.replace(year=2000)))
            if method == "Sprinkler":
                # Fixed dates: one inch every few days in the crop's window.
                irrigation.append([str(year), method, "2", "2", "", "in", window[0], window[1], "5",
                                   "12", "0", "", ""])
                date = start
                while date <= end:
                    timing.append([str(year), full_date(date), "1"])
                    date += datetime.timedelta(days=crop["sprinkler_every"])
                chemistry.append([str(year), day_of_2000(1), "1.2", "8", "0"])
            else:
                # On depletion of 30 % of the root zone's water, refilled to field capacity.
                irrigation.append([str(year), method, "3", "3", "%", "%", window[0], window[1], "10",
                                   "10", "0", "", ""])
                timing.append([str(year), day_of_2000(1), "30"])
                depth.append([str(year), day_of_2000(1), "100"])
            for day, nitrate, ammonia, urea, tracer in crop["applications"]:
                applied.append([str(year), day_of_2000(day), cell(nitrate), cell(ammonia), cell(urea), cell(tracer)])
        timing_units = "" if method == "Sprinkler" else "%"
        write_document(os.path.join(folder, site + ".kmg"), [
            # The management template writes its "General" table without units.
            ["General", "{:<25}\t{}".format("Description", "Corn, soybean, winter wheat; " + method.lower() +
                                             (" irrigation on fixed dates" if method == "Sprinkler"
                                              else " irrigation on depletion"))],
            columns_table("Rotation", ["Rotation Year", "Crop File", "Total Residue Nitrogen",
                                       "Total Crop Nitrogen Uptake"], ["", "", "lb/acre", "lb/acre"], rotation),
            columns_table("Irrigation", irrigation_fields, irrigation_units, irrigation),
            columns_table("Irrigation Timing Values", ["Rotation Year", "Date", "Value"], ["", "", timing_units],
                          timing),
            columns_table("Irrigation Depth Values", ["Rotation Year", "Date", "Value"], ["", "", "%"], depth),
            columns_table("Irrigation Chemistry", ["Rotation Year", "Date", "Salinity", "Nitrate", "Tracer"],
                          ["", "", "dS/m", "ppm", "ppm"], chemistry),
            columns_table("Applied Chemicals", ["Rotation Year", "Date", "Nitrate", "Ammonia", "Urea", "Tracer"],
                          ["", "", "lb/acre", "lb/acre", "lb/acre", "lb/acre"], applied),
        ])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    weather = generate_weather()
    sites = [
        {
            "file": "sandy-loam.kvf", "title": "Sandy loam field",
            "description": "Corn, soybean, winter wheat; sprinkler irrigation with saline well water; "
                           "nitrogen and salinity",
            "soil_name": "sandy loam, 60 in", "layers": SANDY_LOAM, "drainage_fraction": 1.0,
            "max_drainage": 100, "water_table": [], "chemistry": 1, "cn_fallow": 77, "cn_shift": 0,
            "irrigation": sprinkler_schedule, "weather": weather,
            "start_salinity": [1.0, 1.0, 1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.0],
            "start_nitrate": [4, 8, 10, 8, 6, 5, 4, 3, 3],
            "start_ammonium": [1, 2, 2, 1, 1, 1, 1, 1, 1],
        },
        {
            "file": "silty-clay-loam.kvf", "title": "Silty clay loam field",
            "description": "Corn, soybean, winter wheat; furrow irrigation on depletion; "
                           "a shallow seasonal water table",
            "soil_name": "silty clay loam, 72 in", "layers": SILTY_CLAY_LOAM, "drainage_fraction": 1.1,
            "max_drainage": 0.5, "water_table": [(1, 1, 54), (4, 1, 30), (7, 1, 60), (10, 1, 72)],
            "chemistry": 0, "cn_fallow": 86, "cn_shift": 9,
            "irrigation": furrow_on_depletion, "weather": weather,
        },
    ]
    for site in sites:
        write_study(os.path.join(folder, site["file"]), site)
    write_climate_documents(os.path.join(folder, "weather"), weather)
    write_soil_documents(os.path.join(folder, "soil"))
    write_crop_documents(os.path.join(folder, "crop"))
    write_management_documents(os.path.join(folder, "management"))
    years = LAST_YEAR - FIRST_YEAR + 1
    total = sum(sum(p) for p, _, _, _ in weather.values()) / years
    pet = sum(sum(e) for _, _, _, e in weather.values()) / years
    print(f"wrote {', '.join(s['file'] for s in sites)}: {years} years, "
          f"precipitation {total:.1f} in/yr, potential evaporation {pet:.1f} in/yr")


if __name__ == "__main__":
    main()
