// The headers nearly every translation unit of the window modules includes,
// compiled once per target instead of once per file. Only what the whole GUI
// layer already uses belongs here: a header pulled in here is visible to every
// file of the target, so a file that forgets its own include still builds.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A target of these folders that does not use Qt gets the standard headers only.
#if __has_include(<QApplication>)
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
#endif
