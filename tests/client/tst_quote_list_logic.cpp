/*
 * Checks the pure logic behind the quote list (period, search and status filters, sort orders,
 * counters, reset detection and loading order) and the client list's equivalents (sorting, search,
 * counters, count text and initials). A fixed set of six quotes from sample() and a fixed "today",
 * m_sunday, feed data-driven slots. Each *_data function declares columns that its twin slot reads
 * back with QFETCH in the same order and types. numeros() turns the indices returned by
 * ListaPresupuestos::visibles into quote numbers, so each row compares one ordered list of
 * strings.
 */
#include "dinero_test.h"
#include "clientes/lista_clientes.h"
#include "presupuestos/lista_presupuestos.h"

#include <QtTest>

// Search, filters, orders and counters of the quote list, and the client list's equivalents.
class TestQuoteListLogic : public QObject
{
    Q_OBJECT

private:
    // Splits a space-separated literal into a list, so expected orders are written as "4 2 1".
    // SkipEmptyParts drops the empty pieces that doubled or trailing spaces would otherwise add.
    static QStringList ids(const char* spaced)
    {
        return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    // Builds a quote whose id equals its number, so results can be compared by number alone. Both
    // amounts are whole pesos passed through Dinero::pesos. Labour defaults to 0, so only a quote
    // that sets it can get its main amount from labour.
    static Presupuesto quote(const QString& numero, const QString& cliente, const QString& trabajo,
                             const QString& estado, const QDateTime& fecha, qint64 total, qint64 manoObra = 0) // pesos
    {
        Presupuesto p;
        p.id = numero;
        p.numero = numero;
        p.clienteNombre = cliente;
        p.trabajo = trabajo;
        p.estado = estado;
        p.fecha = fecha;
        p.total = Dinero::pesos(total);
        p.manoObra = Dinero::pesos(manoObra);
        return p;
    }

    // Returns numbers in exactly the order visibles() yields its indices, so a row checks both
    // which quotes pass and how they are sorted.
    static QStringList numeros(const ListaPresupuestos& lista, const FiltroPresupuestos& filtro, const QDate& hoy)
    {
        QStringList out;
        for (const int i : lista.visibles(filtro, hoy)) {
            out << lista.at(i).numero;
        }
        return out;
    }

    // Sunday 8 March 2026; its week began on Monday 2 March.
    const QDate m_sunday{2026, 3, 8};

    // Each quote sits on an edge. Quote 2 is at 23:59 on the Sunday itself. Quote 3 is on the
    // previous Sunday, one day outside the week. Quote 4 is on the next Monday, after today but in
    // the same month. Quote 5 is in the previous year. Quote 6 has an empty client and job and the
    // unknown status "Archivado". Statuses differ in case and accent, and quote 2 has a zero total
    // with 1500 of labour.
    ListaPresupuestos sample() const
    {
        const QTime t(10, 0);
        return ListaPresupuestos({
            quote(QStringLiteral("1"), QStringLiteral("Ana López"), QStringLiteral("Instalación de split"),
                  QStringLiteral("Aceptado"), QDateTime(QDate(2026, 3, 2), QTime(0, 0)), 50000),
            quote(QStringLiteral("2"), QStringLiteral("bruno Díaz"), QStringLiteral("Service caldera"),
                  QStringLiteral("en ejecución"), QDateTime(QDate(2026, 3, 8), QTime(23, 59)), 0, 1500),
            quote(QStringLiteral("3"), QStringLiteral("Carla Ruiz"), QStringLiteral("Cambio de termotanque"),
                  QStringLiteral("en ejecucion"), QDateTime(QDate(2026, 3, 1), t), 8000),
            quote(QStringLiteral("4"), QStringLiteral("Álvaro Paz"), QStringLiteral("Revisión de gas"),
                  QStringLiteral("ACEPTADO"), QDateTime(QDate(2026, 3, 9), t), 2000),
            quote(QStringLiteral("5"), QStringLiteral("Ana Torres"), QStringLiteral("Reparación"),
                  QStringLiteral("Pendiente"), QDateTime(QDate(2025, 12, 31), t), 300),
            quote(QStringLiteral("6"), QString(), QString(), QStringLiteral("Archivado"),
                  QDateTime(QDate(2026, 2, 14), t), 1200),
        });
    }

private Q_SLOTS:
    void period_data()
    {
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QDate>("hoy");
        QTest::addColumn<QDate>("dia");
        QTest::addColumn<bool>("passes");
        // The week runs Monday to Sunday: with today on Sunday 8 March, days 2 to 8 March pass,
        // while 1 March and 9 March do not.
        const auto week = int(PeriodoPresupuestos::EstaSemana);
        QTest::newRow("sunday: monday of the week") << week << m_sunday << QDate(2026, 3, 2) << true;
        QTest::newRow("sunday: the sunday itself") << week << m_sunday << m_sunday << true;
        QTest::newRow("sunday: previous sunday") << week << m_sunday << QDate(2026, 3, 1) << false;
        QTest::newRow("sunday: next monday") << week << m_sunday << QDate(2026, 3, 9) << false;
        QTest::newRow("monday: itself") << week << QDate(2026, 3, 2) << QDate(2026, 3, 2) << true;
        QTest::newRow("monday: next sunday") << week << QDate(2026, 3, 2) << QDate(2026, 3, 8) << true;
        // 1 January 2026 is a Thursday, so its week starts on Monday 29 December 2025, in the
        // previous year.
        QTest::newRow("week across the new year") << week << QDate(2026, 1, 1) << QDate(2025, 12, 29) << true;
        QTest::newRow("today") << int(PeriodoPresupuestos::Hoy) << m_sunday << m_sunday << true;
        QTest::newRow("yesterday is not today")
            << int(PeriodoPresupuestos::Hoy) << m_sunday << QDate(2026, 3, 7) << false;
        // The 31st passes although it is after today, so the month filter checks membership in the
        // month, not dates up to today.
        QTest::newRow("month") << int(PeriodoPresupuestos::EsteMes) << m_sunday << QDate(2026, 3, 31) << true;
        // The same day and month a year earlier fails, so the year must match too.
        QTest::newRow("same month last year")
            << int(PeriodoPresupuestos::EsteMes) << m_sunday << QDate(2025, 3, 8) << false;
        QTest::newRow("year") << int(PeriodoPresupuestos::EsteAnio) << m_sunday << QDate(2026, 1, 1) << true;
        QTest::newRow("last year") << int(PeriodoPresupuestos::EsteAnio) << m_sunday << QDate(2025, 12, 31) << false;
        QTest::newRow("all") << int(PeriodoPresupuestos::Todos) << m_sunday << QDate(1990, 1, 1) << true;
    }
    void period()
    {
        QFETCH(int, periodo);
        QFETCH(QDate, hoy);
        QFETCH(QDate, dia);
        QFETCH(bool, passes);
        // The period travels through the table as an int and is cast back to the enum here.
        QCOMPARE(FiltrosPresupuestos::coincidePeriodo(dia, PeriodoPresupuestos(periodo), hoy), passes);
    }

    void filters_data()
    {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<int>("periodo");
        QTest::addColumn<QStringList>("expected"); // in the default order, newest first
        const int all = int(PeriodoPresupuestos::Todos);
        const QString todos = QStringLiteral("Todos");
        // The default newest-first order by full date and time is 4 (9 Mar), 2 (8 Mar 23:59), 1 (2
        // Mar), 3 (1 Mar), 6 (14 Feb), 5 (31 Dec 2025).
        QTest::newRow("nothing") << QString() << todos << all << ids("4 2 1 3 6 5");
        QTest::newRow("job in any case") << QStringLiteral("SPLIT") << todos << all << ids("1");
        // The key is trimmed and matched case-insensitively, so "  ana " hits "Ana López" and "Ana
        // Torres" and nothing else.
        QTest::newRow("client, padded key") << QStringLiteral("  ana ") << todos << all << ids("1 5");
        // The number field is searched as well; no other client or job contains a "6".
        QTest::newRow("number") << QStringLiteral("6") << todos << all << ids("6");
        // "alvaro" does not find "Álvaro Paz": search is accent-sensitive.
        QTest::newRow("accent matters") << QStringLiteral("alvaro") << todos << all << QStringList{};
        // The status filter ignores case, so "Aceptado" picks both "Aceptado" (1) and "ACEPTADO"
        // (4).
        QTest::newRow("status ignores case") << QString() << QStringLiteral("Aceptado") << all << ids("4 1");
        // "En ejecución" picks quote 2 but not quote 3, whose status lacks the accent.
        QTest::newRow("status needs the accent") << QString() << QStringLiteral("En ejecución") << all << ids("2");
        QTest::newRow("unknown status only under Todos") << QString() << QStringLiteral("Pendiente") << all << ids("5");
        // Quote 4 (next Monday) and quote 3 (previous Sunday) fall outside; 2 and 1 remain.
        QTest::newRow("this week on a sunday")
            << QString() << todos << int(PeriodoPresupuestos::EstaSemana) << ids("2 1");
        // All filters must hold at once: "a" appears in both clients, both are accepted, and both
        // are dated March 2026.
        QTest::newRow("all three together")
            << QStringLiteral("a") << QStringLiteral("Aceptado") << int(PeriodoPresupuestos::EsteMes) << ids("4 1");
    }
    void filters()
    {
        QFETCH(QString, busqueda);
        QFETCH(QString, estado);
        QFETCH(int, periodo);
        QFETCH(QStringList, expected);
        FiltroPresupuestos f;
        f.busqueda = busqueda;
        f.estado = estado;
        f.periodo = PeriodoPresupuestos(periodo);
        QCOMPARE(numeros(sample(), f, m_sunday), expected);
    }

    void orders_data()
    {
        QTest::addColumn<int>("orden");
        QTest::addColumn<QStringList>("expected");
        using O = OrdenPresupuestos;
        QTest::newRow("newest") << int(O::fechaDescendente) << ids("4 2 1 3 6 5");
        // The exact reverse of newest first, since no two sample quotes share a date and time.
        QTest::newRow("oldest") << int(O::fechaAscendente) << ids("5 6 3 1 2 4");
        // Lower-cased, by character code: accented capitals after "z", the empty name first.
        QTest::newRow("client a-z") << int(O::clienteAscendente) << ids("6 1 5 2 3 4");
        // The exact reverse of the ascending client order, including the empty name moving to the
        // end.
        QTest::newRow("client z-a") << int(O::clienteDescendente) << ids("4 3 2 5 1 6");
        // The quote with total 0 counts its labour (1500).
        QTest::newRow("largest amount") << int(O::importeDescendente) << ids("1 3 4 2 6 5");
        // Main amounts are 300, 1200, 1500 (labour), 2000, 8000 and 50000.
        QTest::newRow("smallest amount") << int(O::importeAscendente) << ids("5 6 2 4 3 1");
    }
    void orders()
    {
        QFETCH(int, orden);
        QFETCH(QStringList, expected);
        const ListaPresupuestos lista = sample();
        FiltroPresupuestos f;
        f.orden = OrdenPresupuestos(orden);
        QCOMPARE(numeros(lista, f, m_sunday), expected);
        // Switching orders back and forth on the same list reuses its sorting without mixing them up.
        FiltroPresupuestos other;
        // A different order, sorted once on the same list; its result is thrown away, and only its
        // effect on the list before the second sort by f matters.
        other.orden = OrdenPresupuestos((orden + 3) % 6);
        numeros(lista, other, m_sunday);
        QCOMPARE(numeros(lista, f, m_sunday), expected);
    }

    void countersCoverEveryQuote()
    {
        // The summary is built from the whole list with no filter, so every quote is counted.
        const ResumenPresupuestos r = sample().resumen();
        QCOMPARE(r.presupuestos, 6);
        QCOMPARE(r.pendientes, 1); // "Archivado" is drawn pending but not counted
        QCOMPARE(r.aceptados, 2); // "ACEPTADO" counts; "en ejecución" does not
        // Quotes 1 (50000) and 4 (2000) are accepted, giving 52000; quote 2's labour is not added
        // because its status is not accepted.
        QCOMPARE(r.totalAceptado, Dinero::pesos(52000));
    }

    void resetFilterIsOfferedForAnyChange()
    {
        // A default-built filter is the initial one, so no reset is offered.
        FiltroPresupuestos f;
        QVERIFY(f.esInicial());
        // A search made only of a space already counts as a change.
        f.busqueda = QStringLiteral(" ");
        QVERIFY(!f.esInicial());
        // Each check resets to defaults first, so it tests a single changed field.
        f = {};
        f.orden = OrdenPresupuestos::importeAscendente;
        QVERIFY(!f.esInicial());
        f = {};
        f.periodo = PeriodoPresupuestos::Hoy;
        QVERIFY(!f.esInicial());
        // The "all dates" period has its own drop-down label.
        QCOMPARE(FiltrosPresupuestos::etiquetaDesplegable(PeriodoPresupuestos::Todos),
                 QStringLiteral("Todas las fechas"));
    }

    void loadKeepsNewestFirst()
    {
        const QDateTime now(QDate(2026, 3, 8), QTime(12, 0));
        // Dates are three days, zero and sixty seconds from now, so the result b, c, a shows that
        // the time of day decides the order, not just the date.
        const QList<Presupuesto> sorted = ListaPresupuestos::ordenarRecientes({
            quote(QStringLiteral("a"), {}, {}, {}, now.addDays(-3), 1),
            quote(QStringLiteral("b"), {}, {}, {}, now, 1),
            quote(QStringLiteral("c"), {}, {}, {}, now.addSecs(-60), 1),
        });
        QCOMPARE(sorted.at(0).numero, QStringLiteral("b"));
        QCOMPARE(sorted.at(1).numero, QStringLiteral("c"));
        QCOMPARE(sorted.at(2).numero, QStringLiteral("a"));
    }

    void clients()
    {
        auto cliente = [](const QString& nombre, const QString& apellido, const QString& telefono, const QString& email,
                          const QString& localidad) {
            Cliente c;
            c.nombre = nombre;
            c.apellido = apellido;
            c.telefono = telefono;
            c.email = email;
            c.localidad = localidad;
            return c;
        };
        // Óscar has a phone and no email. Ana has a blank phone, an email and a padded, lower-case
        // town. Bruno has no surname and a blank email. The fourth client is entirely empty.
        const ListaClientes lista({
            cliente(QStringLiteral("Óscar"), QStringLiteral("Gómez"), QStringLiteral("011 4444-5555"), {},
                    QStringLiteral("Lanús")),
            cliente(QStringLiteral("ana"), QStringLiteral("Gómez"), QStringLiteral("  "), QStringLiteral("a@b.c"),
                    QStringLiteral(" lanús ")),
            cliente(QStringLiteral("Bruno"), {}, QStringLiteral("2944 123456"), QStringLiteral(" "),
                    QStringLiteral("Bariloche")),
            cliente({}, {}, {}, {}, {}),
        });
        // clientes() comes back sorted by full name. The empty name is first, "ana" precedes
        // "Bruno" regardless of case, and "Óscar" with its accented capital comes last.
        QStringList order;
        for (const Cliente& c : lista.clientes()) {
            order << c.nombreCompleto();
        }
        QCOMPARE(order,
                 (QStringList{QString(), QStringLiteral("ana Gómez"), QStringLiteral("Bruno"),
                              QStringLiteral("Óscar Gómez")}));

        auto found = [&](const QString& key) {
            QStringList names;
            for (const int i : lista.visibles(key)) {
                names << lista.at(i).nombreCompleto();
            }
            return names;
        };
        // Upper-case "GÓMEZ" finds both surnames: case is ignored but the accent is kept.
        QCOMPARE(found(QStringLiteral("GÓMEZ")),
                 (QStringList{QStringLiteral("ana Gómez"), QStringLiteral("Óscar Gómez")}));
        // Without the accent nothing matches.
        QCOMPARE(found(QStringLiteral("gomez")), QStringList{});
        // A substring of the phone matches as written, hyphen included.
        QCOMPARE(found(QStringLiteral("4444-5555")), QStringList{QStringLiteral("Óscar Gómez")});
        // Digits alone do not match, so the hyphen is not stripped before comparing.
        QCOMPARE(found(QStringLiteral("44445555")), QStringList{});
        // The key is trimmed and compared case-insensitively with the town.
        QCOMPARE(found(QStringLiteral(" bariloche ")), QStringList{QStringLiteral("Bruno")});
        // An empty key shows all four clients, the empty one included.
        QCOMPARE(found(QString()).size(), 4);

        const ResumenClientes r = lista.resumen();
        QCOMPARE(r.total, 4);
        // Óscar and Bruno have phones; Ana's two spaces do not count as a phone.
        QCOMPARE(r.conTelefono, 2);
        // Only Ana has an email; Bruno's single space does not count.
        QCOMPARE(r.conEmail, 1);
        QCOMPARE(r.localidades, 2); // "Lanús" and " lanús " are one

        // The count text is singular only for 1; zero takes the plural.
        QCOMPARE(ClienteTextos::conteo(1), QStringLiteral("1 cliente"));
        QCOMPARE(ClienteTextos::conteo(0), QStringLiteral("0 clientes"));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("tarjeta");
        QTest::addColumn<QString>("ficha");
        // "tarjeta" takes the initials of the first two words and "ficha" those of the first and
        // last words, both upper-cased.
        QTest::newRow("two words") << QStringLiteral("ana gómez") << QStringLiteral("AG") << QStringLiteral("AG");
        // The double space between words does not create an empty word, and the middle name is
        // dropped only by "ficha".
        QTest::newRow("three words") << QStringLiteral("Ana María  Gómez") << QStringLiteral("AM")
                                     << QStringLiteral("AG");
        QTest::newRow("one word") << QStringLiteral(" Bruno ") << QStringLiteral("B") << QStringLiteral("B");
        // A blank name gets "CL" in both places.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("CL") << QStringLiteral("CL");
        // The placeholder text gets no special handling: it is read as three ordinary words.
        QTest::newRow("no name shown as such")
            << QStringLiteral("Cliente sin nombre") << QStringLiteral("CS") << QStringLiteral("CN");
    }
    void initials()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, tarjeta);
        QFETCH(QString, ficha);
        QCOMPARE(ClienteTextos::inicialesTarjeta(nombre), tarjeta);
        QCOMPARE(ClienteTextos::inicialesFicha(nombre), ficha);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since no widget is created here.
QTEST_GUILESS_MAIN(TestQuoteListLogic)
#include "tst_quote_list_logic.moc"
