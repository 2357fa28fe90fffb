#pragma once
// The check on receipt of a pending purchase order of the shop, opened from the order's detail.

#include "app/models/product_order.h"

class QWidget;

/**
 * The check on receipt: the reception date and, per line, the quantity received (digits only, from 0 to the
 * quantity ordered). The first line that fails is reported and nothing is sent; a success closes with true.
 */
QWidget *newControlProductOrderSheet(const ProductOrder &order);
