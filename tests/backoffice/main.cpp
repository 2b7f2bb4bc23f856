// tamrik_backoffice: the test back office as a program, for the demo. Prints its base URL on stdout
// once it listens (on 127.0.0.1 only) and serves until it is stopped.
#include "test_back_office.h"

#include <QBuffer>
#include <QColor>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <optional>

namespace {
// One solid colour, unlike any of the program's own, so that a screenshot tells a shown picture apart. At
// quality 100 the encoder is lossless: the colour comes through exact.
QByteArray solidWebp()
{
    // Format_RGB32 has no alpha channel, so the picture is opaque and the three colour channels
    // are all that has to survive the encoding.
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(QColor(0xC8, 0x1E, 0xDC));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100);
    // Writing fails when Qt finds no WebP plugin. The empty array then returned is what main()
    // tests before it hands the picture to the office.
    return writer.write(image) ? bytes : QByteArray();
}

// count leads in one answer, whatever page or limit the client asks for, as a service that ignores paging.
QByteArray unpagedLeads(int count)
{
    // Picked by i % 4, so the statuses take turns: lead 0 is new, lead 3 is lost and lead 4 is new
    // again.
    const QString statuses[] = {QStringLiteral("new"), QStringLiteral("contacted"), QStringLiteral("qualified"),
                                QStringLiteral("lost")};
    QJsonArray leads;
    // Each field is derived from i alone, so every run gives the same leads. Lead 5 gets the id
    // lead-5, the phone 0510000185 (10000000 + 5 * 37 after the 05), the value 1505.5 and the
    // status contacted. Company numbers repeat after 300 leads, so leads 0 and 300 share one.
    for (int i = 0; i < count; ++i)
        leads.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("lead-%1").arg(i)},
                                 {QStringLiteral("name"), QStringLiteral("عميل محتمل %1").arg(i)},
                                 {QStringLiteral("phone"), QStringLiteral("05%1").arg(10000000 + i * 37)},
                                 {QStringLiteral("company"), QStringLiteral("شركة التوريد %1").arg(i % 300)},
                                 {QStringLiteral("source"), QStringLiteral("website")},
                                 {QStringLiteral("estimatedValue"), 1500.5 + i},
                                 {QStringLiteral("status"), statuses[i % 4]}});
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), leads}}).toJson(QJsonDocument::Compact);
}

// The option's value when it is a whole number of at least 0; otherwise none, once the error is printed.
std::optional<int> wholeNumber(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    bool ok = false;
    // toInt() returns 0 and clears ok for text that is no number or does not fit an int, so the
    // value alone cannot show a failure. "-3" does parse and is refused by the sign test instead.
    // An option left out reads as its default text, which passes here.
    const int value = parser.value(option).toInt(&ok);
    if (ok && value >= 0)
        return value;
    std::fprintf(stderr, "tamrik_backoffice: --%s needs a whole number of at least 0\n",
                 qPrintable(option.names().constFirst()));
    return std::nullopt;
}

// The Picking that the option's text names, or none once the error is printed. The comparison is
// exact and case-sensitive: "Random" is refused, while an option left out reads as its default,
// "oldest".
std::optional<tamrik::TestBackOffice::Picking> serialPicking(const QCommandLineParser &parser,
                                                             const QCommandLineOption &option)
{
    using Picking = tamrik::TestBackOffice::Picking;
    const std::pair<QLatin1StringView, Picking> names[] = {{QLatin1StringView("oldest"), Picking::oldest},
                                                           {QLatin1StringView("random"), Picking::atRandom},
                                                           {QLatin1StringView("newest"), Picking::newest}};
    for (const auto &[name, picking] : names)
        if (parser.value(option) == name)
            return picking;
    std::fprintf(stderr, "tamrik_backoffice: --%s needs oldest, random or newest\n",
                 qPrintable(option.names().constFirst()));
    return std::nullopt;
}
} // namespace

// Reads and checks the options, sets the office up, starts it and only then prints its URL. The
// exit code is 2 for a bad option value and 1 when the WebP picture cannot be made or the port
// cannot be opened.
int main(int argc, char **argv)
{
    // A core application is enough even though pictures are encoded here: QImage and QImageWriter
    // work without a GUI application, so the program needs no display.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tamrik_backoffice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo back office for Tamrik POS on 127.0.0.1"));
    parser.addHelpOption();
    // The default "0" matters: it is what the checks below read when the option is not given. The
    // other options that take a value follow the same pattern.
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free one)."),
                                        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption emptyOption(QStringLiteral("empty"), QStringLiteral("Start without the demo records."));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"), QStringLiteral("Print every request on stderr."));
    const QCommandLineOption productsOption(QStringLiteral("products"),
                                            QStringLiteral("Add N generated products to the demo catalog."),
                                            QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption refuseSalesOption(
        QStringLiteral("refuse-sales"),
        QStringLiteral("Take no sale: a checkout is answered 503, so the till queues it, and every sync 422, so the "
                       "till counts it refused until it moves it to its failed sales."));
    const QCommandLineOption takeSyncsOption(
        QStringLiteral("take-syncs-unkept"),
        QStringLiteral("Answer every synced sale \"synced\" at once and keep none, to time long syncs alone."));
    const QCommandLineOption lookupDelayOption(
        QStringLiteral("lookup-delay"),
        QStringLiteral("Answer each lookup of a scanned code after MS milliseconds, as over a shop's internet."),
        QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption webpOption(
        QStringLiteral("webp-pictures"),
        QStringLiteral("Serve every product picture as one WebP of a solid purple, #C81EDC, instead of its PNG."));
    const QCommandLineOption unpagedLeadsOption(
        QStringLiteral("unpaged-leads"),
        QStringLiteral("Answer every list of leads with N generated leads at once, ignoring the page asked for."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption serialOption(
        QStringLiteral("serial-pace"),
        QStringLiteral("Serve one request at a time, each taking MS milliseconds, as a small shop's server does."),
        QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption closeOption(QStringLiteral("close-after-each-answer"),
                                         QStringLiteral("With --serial-pace: close the connection after each answer."));
    const QCommandLineOption serialOrderOption(
        QStringLiteral("serial-order"),
        QStringLiteral("With --serial-pace: which waiting request is served next: oldest (as a queue), random (as "
                       "threads waiting for one lock) or newest."),
        QStringLiteral("ORDER"), QStringLiteral("oldest"));
    const QCommandLineOption serialSeedOption(QStringLiteral("serial-seed"),
                                              QStringLiteral("With --serial-order random: the seed of the picks."),
                                              QStringLiteral("N"), QStringLiteral("1"));
    parser.addOptions({portOption, emptyOption, verboseOption, productsOption, refuseSalesOption, takeSyncsOption,
                       lookupDelayOption, webpOption, unpagedLeadsOption, serialOption, closeOption, serialOrderOption,
                       serialSeedOption});
    // process() ends the program itself on --help, an unknown option or a missing value, so the
    // code below sees only a well-formed command line.
    parser.process(app);

    bool ok = false;
    // toUInt() refuses a minus sign but accepts numbers far above a port, hence the upper bound.
    // Without it, 65536 would turn into 0 in the cast to quint16 further down and mean any free
    // port.
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "tamrik_backoffice: --port needs a number from 0 to 65535\n");
        return 2;
    }

    // All six values are read before any of them is tested, so one run reports every bad option.
    // With --products x --serial-pace y, both messages appear before the program ends.
    const std::optional<int> extraProducts = wholeNumber(parser, productsOption);
    const std::optional<int> lookupDelay = wholeNumber(parser, lookupDelayOption);
    const std::optional<int> unpagedLeadCount = wholeNumber(parser, unpagedLeadsOption);
    const std::optional<int> serialPace = wholeNumber(parser, serialOption);
    const std::optional<int> serialSeed = wholeNumber(parser, serialSeedOption);
    const std::optional<tamrik::TestBackOffice::Picking> picking = serialPicking(parser, serialOrderOption);
    if (!extraProducts || !lookupDelay || !unpagedLeadCount || !serialPace || !serialSeed || !picking)
        return 2;

    tamrik::TestBackOffice office(parser.isSet(emptyOption) ? tamrik::TestBackOffice::Seed::Empty
                                                            : tamrik::TestBackOffice::Seed::Demo);
    // Runs with either seed, so --empty together with --products 50 still asks for 50 generated
    // products.
    office.addBulkProducts(*extraProducts);
    if (parser.isSet(refuseSalesOption)) {
        office.setFault("POST", QStringLiteral("/sales"),
                        tamrik::BackOfficeFault::withStatus(503, R"({"message":"Sales are not taken now"})"));
        office.setFault("POST", QStringLiteral("/sales/sync"),
                        tamrik::BackOfficeFault::withStatus(422, R"({"message":"Sale refused"})"));
    }
    if (parser.isSet(takeSyncsOption))
        office.takeSyncedSalesUnkept();
    // With 0, the default, no fault is set and the normal route answers. The body is built once,
    // here, so it does not change with leads that are added while the program runs.
    if (*unpagedLeadCount > 0)
        office.setFault("GET", QStringLiteral("/crm/leads"),
                        tamrik::BackOfficeFault::withStatus(200, unpagedLeads(*unpagedLeadCount)));
    // The delay is set on the lookup path only, and 0 leaves that route as it is.
    if (*lookupDelay > 0)
        office.setFault("GET", QStringLiteral("/products/lookup"), tamrik::BackOfficeFault::delayed(*lookupDelay));
    // Called in every case, with a pace of 0 unless --serial-pace was given. The cast of the seed
    // to quint32 cannot change its value, since wholeNumber() has refused negative numbers.
    office.setSerial(std::chrono::milliseconds(*serialPace),
                     parser.isSet(closeOption) ? tamrik::TestBackOffice::Connections::closedAfterEachAnswer
                                               : tamrik::TestBackOffice::Connections::keptAlive,
                     {*picking, quint32(*serialSeed)});
    // Done before the office starts, so a missing plugin ends the program before any URL is
    // printed. Without the option the encoder is not run at all, and the plugin is not needed.
    if (parser.isSet(webpOption)) {
        const QByteArray webp = solidWebp();
        if (webp.isEmpty()) {
            std::fprintf(stderr, "tamrik_backoffice: --webp-pictures needs Qt's WebP image plugin\n");
            return 1;
        }
        office.setProductPicture(webp, "image/webp");
    }
    // The cast keeps the value, because the port was checked against 65535 above.
    if (!office.start(quint16(port))) {
        std::fprintf(stderr, "tamrik_backoffice: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    if (parser.isSet(verboseOption)) {
        // The connection has no context object, so it lasts as long as the office. The lambda
        // captures nothing and therefore cannot outlive anything it uses.
        QObject::connect(&office, &tamrik::TestBackOffice::requestReceived, [](const tamrik::LoggedRequest &r) {
            std::fprintf(stderr, "[backoffice] %s %s\n", r.method.constData(), qPrintable(r.fullPath));
        });
    }

    // Asked for only after start(), because with port 0 the system picks the port when listening
    // begins.
    std::printf("%s\n", qPrintable(office.baseUrl()));
    // A piped stdout is buffered in full and exec() does not return while the program serves, so
    // without the flush a script waiting for the URL would not get it.
    std::fflush(stdout);
    if (!parser.isSet(emptyOption))
        std::fprintf(stderr, "tamrik_backoffice: demo cashier %s / %s\n", tamrik::kDemoCashierIdentifier.data(),
                     tamrik::kDemoCashierPassword.data());
    return app.exec();
}
