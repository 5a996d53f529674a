#pragma once
// The library's precompiled header: the Qt, QCoro and standard headers most of its units include, and the
// two project headers nearly every feature reads. Only headers that rarely change belong here.

#include <QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/Json.h"
#include "core/Registry.h"
