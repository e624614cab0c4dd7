// Reading the stored date-time text: the stored form, what older rows or
// other writers may hold, and what is not a date.
#include "data/Valor.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace keva;

// lerCanonico accepts a date with an optional time, separated by a space or 'T', with surrounding
// spaces, and returns UTC; 29 February 2023, hour 24, month 13, non-digits, day-first order and
// empty text give an invalid QDateTime.
TEST(ValorData, StoredTextsReadAsNaiveUtcDateTimes)
{
    // Builds the expected UTC value, with missing time parts as zero.
    const auto em = [](int a, int m, int d, int h = 0, int min = 0, int s = 0) {
        return QDateTime(QDate(a, m, d), QTime(h, min, s), QTimeZone::utc());
    };
    const struct {
        const char *texto;
        QDateTime esperado;
    } casos[] = {
        {"2020-03-15 17:45:12", em(2020, 3, 15, 17, 45, 12)},
        {"2024-02-29 00:00:00", em(2024, 2, 29)},
        {"  1999-12-31 23:59:59 ", em(1999, 12, 31, 23, 59, 59)},
        {"2024-03-01T08:30:15", em(2024, 3, 1, 8, 30, 15)},
        {"2024-03-01", em(2024, 3, 1)},
        {"2024-03-01 08:30", em(2024, 3, 1, 8, 30)},
        {"2023-02-29 00:00:00", QDateTime()},
        {"2024-03-01 24:00:00", QDateTime()},
        {"2024-13-01 00:00:00", QDateTime()},
        {"2024-03-01 0a:00:00", QDateTime()},
        {"abcd-ef-gh 00:00:00", QDateTime()},
        {"15/03/2020", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const QDateTime lido = Valor::lerCanonico(QString::fromUtf8(c.texto));
        EXPECT_EQ(lido.isValid(), c.esperado.isValid());
        // For refused texts only the invalidity is checked.
        if (!c.esperado.isValid()) continue;
        EXPECT_EQ(lido, c.esperado);
        // QDateTime equality compares instants across zones, so the spec, date and time are
        // checked separately as well.
        EXPECT_EQ(lido.timeSpec(), c.esperado.timeSpec());
        EXPECT_EQ(lido.date(), c.esperado.date());
        EXPECT_EQ(lido.time(), c.esperado.time());
    }
}
