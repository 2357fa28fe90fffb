#pragma once
// The texts of amounts of money and of whole numbers, as every screen shows them: grouped by three ("1 500 FCFA")
// or not ("1500 FCFA"), always to the nearest whole number, halves away from zero. Pure functions.

#include <QString>

/** An amount to the nearest whole number, halves away from zero, its digits grouped by three with blanks:
 *  "1 234 567". "—" for a value that is not a number. */
QString formatAmount(double amount);

/** An amount to the nearest whole number, halves away from zero, without grouping: "1234567". */
QString wholeNumberText(double amount);

/** The whole-franc text shown and compared on the money screens and the dashboard: "1235 FCFA" for 1234.5. */
QString wholeFrancText(double amount);

/** An amount in whole francs, grouped by three, followed by " FCFA": "1 500 FCFA". */
QString moneyText(double amount);
