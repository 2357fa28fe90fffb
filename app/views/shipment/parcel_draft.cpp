/*
 * Turns the texts typed for a parcel into numbers on request; the draft keeps only the texts, so a
 * half-typed value is never lost.
 */
#include "app/views/shipment/parcel_draft.h"

#include "app/views/kit/kit.h"

#include <QRegularExpression>

std::optional<qint64> readWholeNumber(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString typed = text.trimmed();
    // The pattern refuses "", "1.5" and "12a", while " +12 " gives 12 once trimmed.
    if (!whole.match(typed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = typed.toLongLong(&ok);
    // Digits alone are not enough: 9223372036854775808 passes the pattern but overflows 64 bits,
    // so it gives none.
    return ok ? std::optional(number) : std::nullopt;
}

std::optional<qint64> ParcelDraft::qtyDeparture() const
{
    return readWholeNumber(qtyDepartureController);
}

std::optional<qint64> ParcelDraft::qtyArrival() const
{
    return readWholeNumber(qtyArrivalController);
}

std::optional<double> ParcelDraft::unitPrice() const
{
    return readAmount(unitPriceController);
}
