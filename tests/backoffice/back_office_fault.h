#pragma once
// A failure that a test makes the back office produce for one path instead of (or before) its answer.
#include "cut_answer.h"

#include <QByteArray>
#include <QString>

namespace tamrik {

struct BackOfficeFault {
    int status = 0;    // answer with this status and body instead of the route; 0 keeps the route's answer
    QByteArray body;   // raw body of that answer (usually JSON text)
    int delayMs = 0;   // wait this long before answering or dropping; the server keeps serving meanwhile
    bool drop = false; // close the connection without any answer
    QString location;  // with status: answer that redirect (a "Location" header) instead of the route
    // Applies only when the JSON body's "sales" array holds more than this many entries (the sync batches);
    // -1 applies to every request.
    int onlyForSalesBatchesAbove = -1;
    // How many matching requests it still applies to; -1 for every one until cleared.
    int times = -1;
    // With a delay and no status: the route runs only when the delay is over, on the request as it came (a
    // slow service that reads the bearer and stores the sale seconds after the request arrived).
    bool routeRunsLate = false;
    // With a status or a drop: the route still runs and its changes stand, only its answer is lost (a
    // service that stored a sale and then failed to say so).
    bool routeRuns = false;
    // When set, applies only to requests whose query has this name with this value (one code's lookup).
    QString queryName;
    QString queryValue;
    // The answer (the route's or the status's) breaks off this way, and the connection closes.
    AnswerCut cut = AnswerCut::none;
    // The answer stops half-way through its body and the connection stays open (a server that hangs).
    bool stalls = false;

    static BackOfficeFault withStatus(int status, QByteArray body = {})
    {
        BackOfficeFault f;
        f.status = status;
        f.body = std::move(body);
        return f;
    }
    // A redirect to location, which may name another server ("http://127.0.0.1:<port>/...").
    static BackOfficeFault redirectedTo(QString location, int status = 302)
    {
        BackOfficeFault f = withStatus(status);
        f.location = std::move(location);
        return f;
    }
    static BackOfficeFault delayed(int ms)
    {
        BackOfficeFault f;
        f.delayMs = ms;
        return f;
    }
    static BackOfficeFault slow(int ms)
    {
        BackOfficeFault f = delayed(ms);
        f.routeRunsLate = true;
        return f;
    }
    static BackOfficeFault dropped()
    {
        BackOfficeFault f;
        f.drop = true;
        return f;
    }
    static BackOfficeFault cutShort(AnswerCut how)
    {
        BackOfficeFault f;
        f.cut = how;
        return f;
    }
    static BackOfficeFault stalled()
    {
        BackOfficeFault f;
        f.stalls = true;
        return f;
    }
    // The status only for /sales/sync batches of more than one sale.
    static BackOfficeFault forBatches(int status, QByteArray body = {})
    {
        BackOfficeFault f = withStatus(status, std::move(body));
        f.onlyForSalesBatchesAbove = 1;
        return f;
    }
    BackOfficeFault &afterTheRoute()
    {
        routeRuns = true;
        return *this;
    }
    BackOfficeFault &forQuery(QString name, QString value)
    {
        queryName = std::move(name);
        queryValue = std::move(value);
        return *this;
    }
    BackOfficeFault &only(int count)
    {
        times = count;
        return *this;
    }
    BackOfficeFault &after(int ms)
    {
        delayMs = ms;
        return *this;
    }
};

} // namespace tamrik
