#pragma once
// A parcel of a new shipment while its recap is filled in: the owner chosen and the texts typed, read as numbers
// when the shipment is saved.

#include "app/models/customer.h"

#include <QString>

#include <optional>

/** A typed text, blanks around it removed, read as a whole number (a sign, then digits); none when it does not
    read so. */
std::optional<qint64> readWholeNumber(const QString &text);

/** One parcel being entered: its owner and the texts of its fields, as typed. */
struct ParcelDraft
{
    std::optional<Customer> customer;
    QString descriptionController;
    QString qtyDepartureController = QStringLiteral("1");
    QString qtyArrivalController = QStringLiteral("0");
    QString unitPriceController = QStringLiteral("0");

    /** The departure text, blanks around it removed, read as a whole number (a sign, then digits); none when it
        does not read so. */
    std::optional<qint64> qtyDeparture() const;
    std::optional<qint64> qtyArrival() const;
    /** The price text, blanks around it removed and "," read as ".", read as a decimal number; none otherwise. */
    std::optional<double> unitPrice() const;
};
