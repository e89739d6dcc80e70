// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbus/console_bus_object.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "dbus/bus_names.h"
#include "dbus/console_interface_xml.h"
#include "service/console_view.h"
#include "service/script_limits.h"

namespace marrekstal {

namespace {

const char* const kProperties = "org.freedesktop.DBus.Properties";
const char* const kApplication = "org.freedesktop.Application";

// What a call holds while it waits, by its arguments: a text by its characters, anything
// else (a dictionary of an application's platform data) at a flat rate, so that a caller can
// keep only a few of them waiting.
qsizetype heldBytes(const QDBusMessage& message) {
    // The flat start makes a call without arguments count too. A Press with a text of 5 characters
    // comes to 256 + 10 = 266 bytes, an Activate with its dictionary to 256 + 65536 = 65792.
    qsizetype bytes = 256;
    for (const QVariant& argument : message.arguments()) {
        if (argument.metaType() == QMetaType::fromType<QString>()) {
            // QString holds UTF-16, two bytes for each unit that size() counts.
            bytes += argument.toString().size() * 2;
        } else {
            bytes += 64 * 1024;
        }
    }
    return bytes;
}

bool isConsolePath(const QString& path) {
    return path == consoleObjectPath() || path == consoleAliasPath();
}

bool isConsoleInterface(const QString& name) {
    return name == consoleInterfaceName() || name == consoleAliasInterface();
}

// The interface's text from the file, renamed for the first name.
QString consoleInterfaceXml(const QString& name) {
    // Only the part from the first "<interface" to the end of the last "</interface>" is kept,
    // because Qt puts what introspect() returns inside a node element of its own.
    const QString file = QString::fromUtf8(kConsoleInterfaceXml);
    const qsizetype begin = file.indexOf("<interface");
    // sizeof counts the closing null of the literal, hence the - 1: the end lies 12 characters
    // past the start of the tag.
    const qsizetype end = file.lastIndexOf("</interface>") + int(sizeof("</interface>") - 1);
    QString xml = file.mid(begin, end - begin) + '\n';
    if (name != consoleInterfaceName()) {
        // The quotes are part of the search, so only a whole attribute value is renamed, not a
        // longer name that begins the same way.
        xml.replace("\"" + consoleInterfaceName() + "\"", "\"" + name + "\"");
    }
    return xml;
}

// The argument types have to agree with the rows for kApplication in kMethods: a caller that
// follows this text is otherwise refused for its signature.
const char* const kApplicationXml =
    "<interface name=\"org.freedesktop.Application\">\n"
    "  <method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" "
    "direction=\"in\"/></method>\n"
    "  <method name=\"Open\"><arg type=\"as\" name=\"uris\" direction=\"in\"/>"
    "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    "  <method name=\"ActivateAction\"><arg type=\"s\" name=\"action_name\" direction=\"in\"/>"
    "<arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
    "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>\n"
    "</interface>\n";

// Each method with the one signature it takes.
struct Method {
    const char* interface;  // null: the console's
    const char* member;
    // The D-Bus types of all arguments run together, so "asa{sv}" is a list of strings followed by
    // a dictionary.
    const char* signature;
};
// Each member name stands here once, and serve() relies on that: it tells calls apart by member
// alone. A new row needs its branch there, or it ends in the final refusal.
const Method kMethods[] = {
    {nullptr, "Press", "s"},
    {nullptr, "State", ""},
    {nullptr, "Reset", ""},
    {nullptr, "CloseMessage", ""},
    {nullptr, "Quit", ""},
    {kProperties, "Get", "ss"},
    {kProperties, "GetAll", "s"},
    {kProperties, "Set", "ssv"},
    {kApplication, "Activate", "a{sv}"},
    {kApplication, "Open", "asa{sv}"},
    {kApplication, "ActivateAction", "sava{sv}"},
};

// Finds the row for a call, or null when the member is unknown or belongs to another interface or
// object. The console's own methods may be called without an interface, which D-Bus allows; the
// rows that name one need it spelled out. Application methods match only on the application
// object, the others only off it. Comparing the pointer with kApplication is enough, since the
// table holds that same constant.
const Method* methodOf(const QDBusMessage& message) {
    const bool application = message.path() == applicationObjectPath();
    for (const Method& method : kMethods) {
        if (message.member() != QLatin1String(method.member)) {
            continue;
        }
        const QString interface = message.interface();
        if (method.interface == nullptr) {
            if (!application && (interface.isEmpty() || isConsoleInterface(interface))) {
                return &method;
            }
        } else if (interface == QLatin1String(method.interface) &&
                   application == (method.interface == kApplication)) {
            return &method;
        }
    }
    return nullptr;
}

}  // namespace

// users_ is a child of this object, so it moves along when the object changes thread, and its
// answers arrive on the same thread as the calls.
ConsoleBusObject::ConsoleBusObject(QDBusConnection bus, ConsoleSide side, uint own_uid,
                                   bool own_bus)
    : bus_(bus), side_(std::move(side)), users_(bus, own_uid, own_bus, this) {}

void ConsoleBusObject::start(std::function<void(bool owned)> owned) {
    // Watching starts before the name is asked for, so a program that joins the bus because the
    // name has appeared is already seen joining.
    users_.watchConnections();
    // Queued behind the instance that holds the name, so that when it ends this one takes it.
    QDBusMessage request = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName");
    // The flags must be unsigned: the daemon expects the signature "su", and a plain 0 would
    // travel as a signed integer.
    request << consoleServiceName() << 0u;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(request), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [owned = std::move(owned)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // A request that was put in the queue is answered with 2 and so reported as not
                // owned, just like one that failed.
                const QDBusPendingReply<uint> reply = *w;
                // 1: the primary owner; 4: already its owner.
                owned(reply.isValid() && (reply.value() == 1 || reply.value() == 4));
            });
}

QString ConsoleBusObject::introspect(const QString& path) const {
    if (path == applicationObjectPath()) {
        return QString::fromLatin1(kApplicationXml);
    }
    if (isConsolePath(path)) {
        return consoleInterfaceXml(consoleInterfaceName()) +
               consoleInterfaceXml(consoleAliasInterface());
    }
    return {};
}

// Returning false leaves the message to Qt, which answers introspection with the help of
// introspect(). True means the call was dealt with here, also when it was refused or its answer
// comes later.
bool ConsoleBusObject::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.type() != QDBusMessage::MethodCallMessage) {
        return false;
    }
    const QString interface = message.interface();
    if (interface == QLatin1String("org.freedesktop.DBus.Introspectable") ||
        interface == QLatin1String("org.freedesktop.DBus.Peer")) {
        return false;
    }
    const Method* method = methodOf(message);
    if (method == nullptr) {
        refuse(message, "org.freedesktop.DBus.Error.UnknownMethod",
               QString("%1.%2 gibt es hier nicht").arg(interface, message.member()));
        return true;
    }
    // From here on the arguments have exactly the types of the table row, which lets serve() and
    // press() read them by position without checking.
    if (message.signature() != QLatin1String(method->signature)) {
        refuse(message, "org.freedesktop.DBus.Error.InvalidArgs",
               QString("%1 nimmt (%2), nicht (%3)")
                   .arg(message.member(), method->signature, message.signature()));
        return true;
    }
    // Whoever calls: what waits for one caller is bounded before anything else is done.
    const QString sender = message.service();
    const qsizetype bytes = heldBytes(message);
    // This makes an entry for a sender that has none, so the refusal below has to remove it again
    // if it is empty.
    Waiting& waiting = waiting_[sender];
    if (waiting.bytes + bytes > kMostBytesWaiting) {
        if (waiting.empty()) {
            waiting_.erase(sender);
        }
        refuse(message, busyErrorName(),
               QString::fromUtf8("zu viel wartet schon von diesem Aufrufer; später noch einmal"));
        return true;
    }
    // Charged before the question is asked, because whenKnown may run the callback at once and
    // that callback gives the bytes back. After the call `waiting` may refer to an erased entry,
    // so it is not touched again.
    waiting.bytes += bytes;
    users_.whenKnown(
        sender, [this, message, bytes](CallerUsers::Verdict verdict, const QString& reason) {
            if (verdict == CallerUsers::Verdict::OwnUser) {
                checked(message, bytes);
                return;
            }
            // No keys have been counted yet at this point, only bytes, hence the 0.
            release(message.service(), 0, bytes);
            if (verdict == CallerUsers::Verdict::OtherUser) {
                refuse(message, "org.freedesktop.DBus.Error.AccessDenied",
                       QString::fromUtf8("Nur der Benutzer des Simulators bedient sein Pult."));
            } else {
                refuse(message, unknownCallerErrorName(),
                       QString::fromUtf8("Der Bus sagt nicht, wer ruft (%1); nichts gedrückt.")
                           .arg(reason));
            }
        });
    return true;
}

// Reached only for calls of the own user. It decides who gives the bytes back: press() and
// pressed() for a script, this method for everything else.
void ConsoleBusObject::checked(const QDBusMessage& message, qsizetype bytes) {
    if (message.member() == QLatin1String("Press")) {
        // Its bytes wait with its keys, until they are pressed.
        press(message, bytes);
        return;
    }
    release(message.service(), 0, bytes);
    serve(message);
}

void ConsoleBusObject::serve(const QDBusMessage& message) {
    const QString member = message.member();
    const QVariantList arguments = message.arguments();
    if (member == QLatin1String("State")) {
        // Reading is answered from view_, the copy that publish() left on this thread, so it does
        // not wait for the console.
        answer(message, {stateOf(view_)});
    } else if (member == QLatin1String("Get")) {
        const QString name = arguments.value(1).toString();
        if (!isConsoleInterface(arguments.value(0).toString()) || !view_.contains(name)) {
            refuse(message, "org.freedesktop.DBus.Error.UnknownProperty",
                   QString::fromUtf8("keine Eigenschaft %1").arg(name));
            return;
        }
        // The reply of Get is declared as a variant, so the value is wrapped; bare, it would
        // travel under its own type and not match.
        answer(message, {QVariant::fromValue(QDBusVariant(view_.value(name)))});
    } else if (member == QLatin1String("GetAll")) {
        if (!isConsoleInterface(arguments.value(0).toString())) {
            refuse(message, "org.freedesktop.DBus.Error.UnknownInterface",
                   QString::fromUtf8("keine Schnittstelle %1").arg(arguments.value(0).toString()));
            return;
        }
        answer(message, {view_});
    } else if (member == QLatin1String("Set")) {
        refuse(message, "org.freedesktop.DBus.Error.PropertyReadOnly",
               QString::fromUtf8("Die Eigenschaften des Pults sind nur zu lesen."));
    } else if (member == QLatin1String("Reset")) {
        side_.reset(answerWhenDone(message));
    } else if (member == QLatin1String("CloseMessage")) {
        side_.close_message(answerWhenDone(message));
    } else if (member == QLatin1String("Quit")) {
        // The answer goes out before quitting is asked for, so that the caller gets it while the
        // connection is still there.
        answer(message);
        side_.quit();
    } else if (member == QLatin1String("Activate")) {
        side_.activate();
        answer(message);
    } else {
        // Open and ActivateAction end here: methodOf() lets them through, so the caller learns
        // that they are not supported rather than unknown.
        refuse(message, "org.freedesktop.DBus.Error.NotSupported",
               QString::fromUtf8("Der Simulator öffnet keine Dateien und kennt keine Aktionen."));
    }
}

// Each way out of this method settles the bytes charged in handleMessage: a refusal releases them
// at once, an accepted script keeps them in presses_ until pressed() runs.
void ConsoleBusObject::press(const QDBusMessage& message, qsizetype bytes) {
    const QString sender = message.service();
    const QString keys = message.arguments().value(0).toString();
    const auto refused = [&](const QString& name, const QString& text) {
        release(sender, 0, bytes);
        refuse(message, name, text);
    };
    QString reason;
    const auto parsed = checkedScript(keys, reason);
    if (!parsed) {
        refused(invalidKeysErrorName(), reason);
        return;
    }
    const int count = static_cast<int>(parsed->size());
    Waiting& waiting = waiting_[sender];
    // The limit is for all scripts of one sender together. If 10 keys wait and 5 more come, 15 is
    // compared with it, and a refusal leaves the count at 10.
    if (waiting.keys + count > kMostKeysWaiting) {
        // The text is made before `refused` runs, which matters because releasing the bytes may
        // erase the entry that `waiting` refers to.
        refused(busyErrorName(), keysWaitingText(waiting.keys));
        return;
    }
    waiting.keys += count;
    // The call stays here, on this thread; the console hears only its keys and answers by
    // the call's number.
    const quint64 id = ++last_press_;
    presses_.emplace(id, Press{message, count, bytes});
    side_.press(*parsed, [this, id](QVariantMap outcome) {
        // Back on this thread, behind the events the keys brought, in their order.
        QMetaObject::invokeMethod(
            this, [this, id, outcome = std::move(outcome)] { pressed(id, outcome); },
            Qt::QueuedConnection);
    });
}

void ConsoleBusObject::pressed(quint64 id, const QVariantMap& outcome) {
    const auto it = presses_.find(id);
    if (it == presses_.end()) {
        return;
    }
    // Copied, since erasing the entry destroys the message that is still needed for the answer.
    const Press call = it->second;
    presses_.erase(it);
    // Keys and bytes go back together: a script of 3 keys in a text of 5 characters returns 3 and
    // 266, just what was charged for it.
    release(call.message.service(), call.keys, call.bytes);
    // A text under "busy" means the console did not take the script; it becomes an error, while
    // any other outcome is the reply itself.
    const QString busy = outcome.value("busy").toString();
    if (!busy.isEmpty()) {
        refuse(call.message, busyErrorName(), busy);
        return;
    }
    answer(call.message, {outcome});
}

std::function<void()> ConsoleBusObject::answerWhenDone(const QDBusMessage& message) {
    return [this, message] {
        // Back on this thread, behind the view that shows what was done.
        QMetaObject::invokeMethod(
            this, [this, message] { answer(message); }, Qt::QueuedConnection);
    };
}

void ConsoleBusObject::answer(const QDBusMessage& message, const QVariantList& values) {
    // A caller can mark its call as wanting no reply, and then nothing is sent, neither here nor
    // in refuse().
    if (message.isReplyRequired()) {
        bus_.send(message.createReply(values));
    }
}

void ConsoleBusObject::refuse(const QDBusMessage& message, const QString& name,
                              const QString& text) {
    if (message.isReplyRequired()) {
        bus_.send(message.createErrorReply(name, text));
    }
}

// The counterpart to the charges in handleMessage and press. An entry goes as soon as both counts
// are zero, so waiting_ holds only senders with something pending.
void ConsoleBusObject::release(const QString& sender, int keys, qsizetype bytes) {
    const auto it = waiting_.find(sender);
    if (it == waiting_.end()) {
        return;
    }
    it->second.keys -= keys;
    it->second.bytes -= bytes;
    if (it->second.empty()) {
        waiting_.erase(it);
    }
}

void ConsoleBusObject::publish(QVariantMap view) {
    QMetaObject::invokeMethod(
        this,
        [this, view = std::move(view)] {
            // Compared on this thread, where view_ lives. With x=1, y=2 held and x=1, y=3
            // arriving, only y is sent. The first view meets an empty view_, so all of it counts
            // as changed.
            QVariantMap changed;
            for (auto it = view.begin(); it != view.end(); ++it) {
                const auto old = view_.constFind(it.key());
                if (old == view_.constEnd() || old.value() != it.value()) {
                    changed.insert(it.key(), it.value());
                }
            }
            view_ = view;
            if (!changed.isEmpty()) {
                sendPropertiesChanged(changed);
            }
        },
        Qt::QueuedConnection);
}

void ConsoleBusObject::sendPropertiesChanged(const QVariantMap& changed) {
    for (const auto& [path, interface] : {std::pair{consoleObjectPath(), consoleInterfaceName()},
                                          std::pair{consoleAliasPath(), consoleAliasInterface()}}) {
        QDBusMessage message = QDBusMessage::createSignal(path, kProperties, "PropertiesChanged");
        // The last argument lists properties changed without their value; it is empty because
        // every change is sent with its value.
        message << interface << changed << QStringList();
        bus_.send(message);
    }
}

// Emits one event under both names of the console. Only the pointer `member` is kept until the
// queued call runs, so it must be a string literal or live as long. Calls queued from one thread,
// views and events alike, are carried out in the order they were made.
void ConsoleBusObject::signal(const char* member, const QVariantList& values) {
    QMetaObject::invokeMethod(
        this,
        [this, member, values] {
            for (const auto& [path, interface] :
                 {std::pair{consoleObjectPath(), consoleInterfaceName()},
                  std::pair{consoleAliasPath(), consoleAliasInterface()}}) {
                QDBusMessage message = QDBusMessage::createSignal(path, interface, member);
                message.setArguments(values);
                bus_.send(message);
            }
        },
        Qt::QueuedConnection);
}

void ConsoleBusObject::tellAlarmStarted(QStringList codes, QString program) {
    // The codes form one argument, a list of strings, and the program a second one.
    signal("AlarmStarted", {codes, program});
}

void ConsoleBusObject::tellCallSent(QString code) {
    signal("CallSent", {code});
}

void ConsoleBusObject::tellIdle() {
    signal("Idle", {});
}

void ConsoleBusObject::tellSoundFailed(QString message) {
    signal("SoundFailed", {message});
}

}  // namespace marrekstal
