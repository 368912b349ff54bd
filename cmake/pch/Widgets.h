// The headers nearly every translation unit of the window modules includes,
// compiled once for all their libraries (and once for all their programs)
// instead of once per file; only targets that use Qt Widgets take it. Only what
// the whole GUI layer already uses belongs here: a header pulled in here is
// visible to every file, so a file that forgets its own include still builds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
