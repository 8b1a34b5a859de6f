/*
 * Asks the desktop's settings portal for its colour scheme with one blocking D-Bus call and turns
 * the number it answers into a Qt value. A missing bus, an error reply, a time-out or an answer
 * that is no number all end in Unknown.
 */
#include "desktopcolorscheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

using namespace Qt::StringLiterals;

Qt::ColorScheme DesktopColorScheme::read(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Qt::ColorScheme::Unknown;
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.portal.Desktop"_s,
                                                       u"/org/freedesktop/portal/desktop"_s,
                                                       u"org.freedesktop.portal.Settings"_s, u"Read"_s);
    call << u"org.freedesktop.appearance"_s << u"color-scheme"_s;
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Qt::ColorScheme::Unknown;
    // Read wraps the value in a variant once more than ReadOne does.
    QVariant value = reply.arguments().constFirst();
    // Unwraps any depth of nesting, so one or two variants around the number give the same result.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return Qt::ColorScheme::Unknown;
    // 0 and values above 2 count as no preference.
    switch (scheme) {
    case 1:
        return Qt::ColorScheme::Dark;
    case 2:
        return Qt::ColorScheme::Light;
    default:
        return Qt::ColorScheme::Unknown;
    }
}
