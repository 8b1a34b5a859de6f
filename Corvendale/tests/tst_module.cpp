#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The order counts here and in the next list: definition() compares the qmldir line by line, so a
// name added out of place fails even when the module itself works.
const QStringList singletons{u"FireResources"_s, u"ParticleResources"_s, u"CampfireMaterial"_s,
                             u"InvisibleMaterial"_s, u"CommonResources"_s};
const QStringList types{u"Main"_s, u"ValueFader"_s, u"BeamModel"_s, u"TargetIndicator"_s,
                        u"PhysicsbaseTeleporter"_s, u"Grass"_s, u"House"_s, u"Fire"_s,
                        u"Firewood"_s, u"Torch"_s, u"TorchGripper"_s, u"Fence"_s, u"Table"_s,
                        u"Chair"_s, u"Campfire"_s, u"Stands"_s, u"Smoke"_s, u"Ground"_s,
                        u"Prompter"_s};

// An unreadable file gives an empty array, the same as an empty file, so callers must rule out
// emptiness themselves.
QByteArray readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Module EXAMPLE as the program embeds it: its definition and every document in it.
class TestModule : public QObject
{
    Q_OBJECT

private slots:
    // Any warning that a case does not expect fails it; but the toolkit's media back end warns
    // once a process when it finds no sound server, as in the tests.
    void init() { QTest::failOnWarning(QRegularExpression(u"^(?!PulseAudioService: pa_context_connect\\(\\) failed$)"_s)); }
    void initTestCase();
    void definition();
    void documentsAtResourceRoot();
    void versions_data();
    void versions();
    void type_data();
    void type();
    void singleton_data();
    void singleton();

private:
    QQmlEngine m_engine;
};

void TestModule::initTestCase()
{
    // The module's own folder, :/EXAMPLE, holds the definition that names the documents.
    m_engine.addImportPath(u"qrc:/"_s);
}

void TestModule::definition()
{
    const QByteArray root = readResource(u":/qmldir"_s);
    // Without this check two missing files would compare equal below.
    QVERIFY(!root.isEmpty());
    QCOMPARE(readResource(u":/EXAMPLE/qmldir"_s), root);

    QStringList expected{u"module EXAMPLE"_s, u"typeinfo Corvendale.qmltypes"_s, u"prefer :/"_s};
    for (const QString &name : singletons)
        expected << u"singleton %1 254.0 %1.qml"_s.arg(name);
    for (const QString &name : types)
        expected << u"%1 254.0 %1.qml"_s.arg(name);
    expected << u"depends QtQuick"_s;
    // Skipping empty parts drops the piece after a final newline, so only real lines are compared.
    QCOMPARE(QString::fromUtf8(root).split(u'\n', Qt::SkipEmptyParts), expected);
}

void TestModule::documentsAtResourceRoot()
{
    for (const QString &name : singletons + types)
        QVERIFY2(QFile::exists(u":/%1.qml"_s.arg(name)), qPrintable(name));
}

void TestModule::versions_data()
{
    QTest::addColumn<QString>("import");
    QTest::addColumn<bool>("loads");
    QTest::newRow("254.0") << u"import EXAMPLE 254.0"_s << true;
    // A higher minor number within the same major still sees types registered at 254.0, whereas
    // major 253 below has none.
    QTest::newRow("254.254") << u"import EXAMPLE 254.254"_s << true;
    QTest::newRow("versionless") << u"import EXAMPLE"_s << true;
    QTest::newRow("253.0") << u"import EXAMPLE 253.0"_s << false;
}

void TestModule::versions()
{
    QFETCH(QString, import);
    QFETCH(bool, loads);
    QQmlComponent component(&m_engine);
    // InvisibleMaterial serves as a property type, so the component is ready only if the import
    // really supplies that name.
    component.setData((import + u"\nimport QtQml\nQtObject { property var m: InvisibleMaterial }\n"_s).toUtf8(),
                      QUrl(u"file:///versions.qml"_s));
    QCOMPARE(component.isReady(), loads);
}

void TestModule::type_data()
{
    QTest::addColumn<QString>("name");
    // The root document needs an XR runtime; the runtime test creates it.
    for (const QString &name : types)
        if (name != u"Main")
            QTest::newRow(qPrintable(name)) << name;
}

void TestModule::type()
{
    QFETCH(QString, name);
    // Outside an XR view the prompter's panel finds none; created without its required
    // body, the teleporter's head-follow handler finds none either.
    if (name == u"Prompter")
        QTest::ignoreMessage(QtWarningMsg, "Could not find XrView for XrItem");
    if (name == u"PhysicsbaseTeleporter")
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^qrc:/PhysicsbaseTeleporter\\.qml:\\d+: TypeError: Value is null"_s));
    QQmlComponent component(&m_engine);
    component.loadFromModule(u"EXAMPLE", name);
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QCOMPARE(component.url().path(), u"/%1.qml"_s.arg(name));
    std::unique_ptr<QObject> object(component.create());
    if (object)
        return;
    // A document whose owner must set some properties is created only with them.
    const QList<QQmlError> errors = component.errors();
    QVERIFY(!errors.isEmpty());
    for (const QQmlError &error : errors)
        QVERIFY2(error.description().startsWith(u"Required property "_s), qPrintable(component.errorString()));
}

void TestModule::singleton_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : singletons)
        QTest::newRow(qPrintable(name)) << name;
}

void TestModule::singleton()
{
    QFETCH(QString, name);
    QObject *first = m_engine.singletonInstance<QObject *>(u"EXAMPLE", name);
    QVERIFY(first);
    // A second request must give the same object, which the engine keeps and owns, so the test
    // doesn't delete it.
    QCOMPARE(m_engine.singletonInstance<QObject *>(u"EXAMPLE", name), first);
}

QTEST_MAIN(TestModule)
#include "tst_module.moc"
