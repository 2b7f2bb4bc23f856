/*
 * Checks that the Content-Security-Policy tag lands directly after a doctype that opens the page,
 * and otherwise at the very start. A policy in a meta tag does not govern content parsed before
 * it, so no template markup may precede it.
 */
#include "printing/invoice_content_policy.h"

#include <QList>

#include <gtest/gtest.h>

namespace tamrik {
namespace {

TEST(InvoiceContentPolicy, ThePolicyComesBeforeAnyMarkupOfTheTemplate)
{
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                                        "style-src 'unsafe-inline'; img-src data:; font-src data:\">");
    // Only whitespace and a byte order mark may stand before the doctype. One that follows a
    // script or comment, or lacks its closing bracket, is not recognised, and the tag goes first.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("<!doctype html>\n<html dir=\"rtl\">"),
         QStringLiteral("<!doctype html>") + meta + QStringLiteral("\n<html dir=\"rtl\">")},
        {QStringLiteral(" \n\uFEFF<!DOCTYPE html PUBLIC \"x\"><html>"),
         QStringLiteral(" \n\uFEFF<!DOCTYPE html PUBLIC \"x\">") + meta + QStringLiteral("<html>")},
        {QStringLiteral("<html><head><script>x()</script>"), meta + QStringLiteral("<html><head><script>x()</script>")},
        {QStringLiteral("<script>x()</script><!doctype html>"),
         meta + QStringLiteral("<script>x()</script><!doctype html>")},
        {QStringLiteral("<!-- a --><!doctype html>"), meta + QStringLiteral("<!-- a --><!doctype html>")},
        {QStringLiteral("<!doctype html"), meta + QStringLiteral("<!doctype html")},
        {QString(), meta},
    };
    for (const auto &[html, page] : cases)
        EXPECT_EQ(withContentPolicy(html), page) << html.toStdString();
}

} // namespace
} // namespace tamrik
