#pragma once
// The ways of paying that the server knows: the key it reads and writes as a payment's "payment_method", and the
// name the forms show for it.

/** One way of paying: the server's key ("cash") and its French name ("Espèces"). */
struct PaymentMethod
{
    const char16_t *key;
    const char16_t *label;
};

/** Every way of paying, in the order the payment forms offer them; the first is a new payment's. */
inline constexpr PaymentMethod paymentMethods[] = {
    {u"cash", u"Espèces"},
    {u"mobile_money", u"Mobile Money"},
    {u"bank_transfer", u"Virement bancaire"},
    {u"check", u"Chèque"},
};
