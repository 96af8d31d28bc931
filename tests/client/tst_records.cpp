/*
 * Tests how the signed-in user's record, the account summary and the upload rules read loose data.
 * The data-driven slots pair with their `_data` tables, and Qt Test runs each slot once per row.
 * The `object` helper turns a JSON literal into a `QJsonObject`. `UserRecord` reads the name and
 * the admin and super-admin flags, `AccountModel` reads and copies the account, and `UploadRule`
 * checks file sizes and builds file names. Each check compares the returned value with the row's
 * expected value.
 */
#include "dinero_test.h"
#include "api/multipart.h"
#include "models/cuenta_model.h"
#include "models/user_record.h"

#include <QJsonDocument>
#include <QtTest>

// The signed-in user's record and the account summary as the app reads them.
class TestRecords : public QObject
{
    Q_OBJECT

private:
    // Input that is not a JSON object yields an empty `QJsonObject`, so the `{}` rows and
    // malformed text meet the same path.
    static QJsonObject object(const char* json) { return QJsonDocument::fromJson(json).object(); }

private Q_SLOTS:
    void displayNameAndAdmin_data()
    {
        QTest::addColumn<QByteArray>("json"); // empty: no record at all
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("admin");
        // The name is trimmed, and the role is compared without regard to case. A padded role is
        // not trimmed, so " admin" is not an admin.
        QTest::newRow("name trimmed, admin")
            << QByteArray(R"({"name":"  Ana López ","role":"admin"})") << QStringLiteral("Ana López") << true;
        QTest::newRow("role Admin") << QByteArray(R"({"name":"A","role":"Admin"})") << QStringLiteral("A") << true;
        QTest::newRow("role ADMIN") << QByteArray(R"({"name":"A","role":"ADMIN"})") << QStringLiteral("A") << true;
        QTest::newRow("role user") << QByteArray(R"({"name":"A","role":"user"})") << QStringLiteral("A") << false;
        QTest::newRow("role padded is not admin")
            << QByteArray(R"({"name":"A","role":" admin"})") << QStringLiteral("A") << false;
        QTest::newRow("no role") << QByteArray(R"({"name":"A"})") << QStringLiteral("A") << false;
        QTest::newRow("blank name falls back to e-mail")
            << QByteArray(R"({"name":"  ","email":"ana@x.com"})") << QStringLiteral("ana") << false;
        QTest::newRow("e-mail without at sign")
            << QByteArray(R"({"email":"ana"})") << QStringLiteral("técnico") << false;
        QTest::newRow("neither") << QByteArray(R"({})") << QStringLiteral("técnico") << false;
        QTest::newRow("no record") << QByteArray() << QStringLiteral("técnico") << false;
    }
    void displayNameAndAdmin()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, name);
        QFETCH(bool, admin);
        // An empty json cell becomes `std::nullopt`, so the "no record" row covers the
        // absent-record path. The "neither" row covers an empty object that is present.
        const std::optional<QJsonObject> user = json.isEmpty() ? std::nullopt : std::optional(object(json.constData()));
        QCOMPARE(UserRecord::displayName(user), name);
        QCOMPARE(UserRecord::isAdmin(user), admin);
    }

    void superAdmin_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        // The flag accepts boolean true, the number 1, and the text "1" or "TRUE". Any other text,
        // such as "yes", counts as false, and so does a missing key.
        QTest::newRow("true") << QByteArray(R"({"is_super_admin":true})") << true;
        QTest::newRow("1") << QByteArray(R"({"is_super_admin":1})") << true;
        QTest::newRow("text 1") << QByteArray(R"({"is_super_admin":"1"})") << true;
        QTest::newRow("text TRUE") << QByteArray(R"({"is_super_admin":"TRUE"})") << true;
        QTest::newRow("0") << QByteArray(R"({"is_super_admin":0})") << false;
        QTest::newRow("false") << QByteArray(R"({"is_super_admin":false})") << false;
        QTest::newRow("text 0") << QByteArray(R"({"is_super_admin":"0"})") << false;
        QTest::newRow("text yes") << QByteArray(R"({"is_super_admin":"yes"})") << false;
        QTest::newRow("missing") << QByteArray(R"({})") << false;
    }
    void superAdmin()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        QCOMPARE(UserRecord::isSuperAdmin(object(json.constData())), expected);
    }

    // Fields of the wrong JSON type are coerced rather than refused. A blank image becomes absent,
    // the name is trimmed, a numeric phone turns into text and a null city becomes empty. Role and
    // status are lowercased.
    void accountModelReadsLeniently()
    {
        const AccountModel m = AccountModel::fromJson(object(R"({
            "profile_image": "  ",
            "profile": {"name": " Ana ", "email": "ana@x.com", "phone": 3515550000, "city": null},
            "plan": {"role": "ADMIN", "status": "Suspended"},
            "stats": {"clients_total": "12", "budgets_total": 7.9, "pending": "x", "accepted": 3,
                      "accepted_amount": "150000.5", "acceptance_rate": 42.5}
        })"));
        QVERIFY(!m.profileImage().has_value());
        QCOMPARE(m.profile(),
                 (AccountProfile{QStringLiteral("Ana"), QStringLiteral("ana@x.com"), QStringLiteral("3515550000"),
                                 QString()}));
        QCOMPARE(m.role(), QStringLiteral("admin"));
        QCOMPARE(m.status(), QStringLiteral("suspended"));
        // Stats parse from text or number: "12" gives 12, 7.9 truncates to 7 and the unparsable
        // "x" gives 0. The amount text "150000.5" must equal cts(15000050), while the rate 42.5
        // stays a double.
        QCOMPARE(m.stats(), (AccountStats{12, 7, 0, 3, cts(15000050), 42.5}));
    }

    // When plan, profile or stats is not an object, each part falls back on its own defaults.
    // These are role "user", status "active" and an empty profile and stats.
    void accountModelMembersOfWrongShape()
    {
        const AccountModel m = AccountModel::fromJson(object(R"({"plan": "premium", "profile": [1], "stats": 5})"));
        QCOMPARE(m.role(), QStringLiteral("user"));
        QCOMPARE(m.status(), QStringLiteral("active"));
        QCOMPARE(m.profile(), AccountProfile{});
        QCOMPARE(m.stats(), AccountStats{});
    }

    // The copy methods return new models and leave `m` untouched, which is why `m` still carries
    // its image for each later copy. Clearing the image keeps the role, and `copyWith` replaces
    // the profile but keeps the image.
    void accountModelCopies()
    {
        const AccountModel m
            = AccountModel::fromJson(object(R"({"profile_image":"img/a.png","plan":{"role":"admin"}})"));
        QCOMPARE(m.profileImage().value_or(QString()), QStringLiteral("img/a.png"));
        const AccountModel cleared = m.clearProfileImage();
        QVERIFY(!cleared.profileImage());
        QCOMPARE(cleared.role(), QStringLiteral("admin"));
        const AccountModel renamed = m.copyWith(AccountProfile{QStringLiteral("B"), {}, {}, {}});
        QCOMPARE(renamed.profile().name, QStringLiteral("B"));
        QCOMPARE(renamed.profileImage().value_or(QString()), QStringLiteral("img/a.png"));
        QCOMPARE(m.copyWithProfileImage(QStringLiteral("n.png")).profileImage().value_or(QString()),
                 QStringLiteral("n.png"));
    }

    void uploadLimits_data()
    {
        QTest::addColumn<int>("rule"); // 0 logo, 1 profile picture, 2 contribution
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("refusal"); // empty: may be sent
        // Limits are inclusive. For pictures, 2,097,152 bytes passes and one byte more is refused,
        // and a zero-byte picture gets its own "empty" text.
        QTest::newRow("picture of exactly 2 MB") << 1 << qint64(2'097'152) << QString();
        QTest::newRow("picture one byte over")
            << 1 << qint64(2'097'153) << QStringLiteral("La imagen supera el límite de 2 MB.");
        QTest::newRow("empty picture") << 1 << qint64(0) << QStringLiteral("La imagen seleccionada está vacía.");
        QTest::newRow("one byte picture") << 1 << qint64(1) << QString();
        // Contributions pass at 31,457,280 bytes. A zero-byte contribution gets the same refusal
        // as an oversized one, and logos have no size limit.
        QTest::newRow("contribution at 30 MB") << 2 << qint64(31'457'280) << QString();
        QTest::newRow("contribution over 30 MB")
            << 2 << qint64(31'457'281) << QStringLiteral("El archivo debe pesar menos de 30 MB.");
        QTest::newRow("empty contribution")
            << 2 << qint64(0) << QStringLiteral("El archivo debe pesar menos de 30 MB.");
        QTest::newRow("huge logo has no limit") << 0 << qint64(500'000'000) << QString();
    }
    void uploadLimits()
    {
        QFETCH(int, rule);
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        const UploadRule& r = rule == 0 ? UploadRule::companyLogo()
            : rule == 1                 ? UploadRule::profileImage()
                                        : UploadRule::contribution();
        // `value_or(QString())` turns "no refusal" into an empty string, so it matches the empty
        // refusal cell.
        QCOMPARE(r.refusal(size).value_or(QString()), refusal);
    }

    // `fileNameFor` keeps the last path component whether the separator is / or \. A path ending
    // in a separator gives the fallback "profile.jpg". `file()` sets the form field name to
    // "profile_image".
    void uploadFileNames()
    {
        QCOMPARE(UploadRule::companyLogo().fileNameFor(QStringLiteral("/home/ana/logos/mi logo.png")),
                 QStringLiteral("mi logo.png"));
        QCOMPARE(UploadRule::profileImage().fileNameFor(QStringLiteral("C:\\Users\\ana\\foto.jpg")),
                 QStringLiteral("foto.jpg"));
        QCOMPARE(UploadRule::profileImage().fileNameFor(QStringLiteral("/tmp/fotos/")), QStringLiteral("profile.jpg"));
        QCOMPARE(UploadRule::profileImage().file(QStringLiteral("/a/b.png"), "x").fieldName,
                 QStringLiteral("profile_image"));
    }
};

// A GUI-less main is enough because no widget is created.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
