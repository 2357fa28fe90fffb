#pragma once
// The French texts that describe a failed exchange to the user: what the transport met (a lost answer, a refused
// connection, a cut body, a certificate refused) and what the reading met (an answer that is not JSON, or not of
// the expected shape). The functions whose family shows the fault's own description show these; the records'
// own faults keep their technical wording for the tests and the fuzzers, and are put in words here.

#include <QString>

#include <exception>

namespace api {

namespace FaultTexts {
inline const QString libraryMissing = QStringLiteral("La bibliothèque réseau (libcurl) n'a pas pu être chargée.");
inline const QString notSent = QStringLiteral("La demande n'a pas pu être envoyée.");
inline const QString noHttpAnswer = QStringLiteral("Le serveur n'a pas envoyé de réponse HTTP.");
inline const QString closing = QStringLiteral("L'application se ferme : la demande est abandonnée.");
inline const QString answerLost = QStringLiteral("Le serveur n'a envoyé aucune réponse : la connexion s'est fermée.");
inline const QString refused = QStringLiteral("Le serveur a refusé la connexion.");
inline const QString unknownHost = QStringLiteral("Le serveur est introuvable : vérifiez la connexion Internet.");
inline const QString timedOut = QStringLiteral("Le serveur n'a pas répondu à temps.");
inline const QString cutBody = QStringLiteral("La connexion a été coupée avant la fin de la réponse.");
inline const QString cutRequest = QStringLiteral("La connexion a été coupée pendant l'envoi de la demande.");
inline const QString certificateRefused
    = QStringLiteral("Le certificat du serveur a été refusé : la connexion n'est pas sûre.");
inline const QString secureConnectionFailed = QStringLiteral("La connexion sécurisée avec le serveur a échoué.");
inline const QString badCompression
    = QStringLiteral("La réponse du serveur est illisible : sa compression est invalide.");
inline const QString outOfMemory = QStringLiteral("Mémoire insuffisante pour cet échange avec le serveur.");
inline const QString badAddress = QStringLiteral("L'adresse du serveur est invalide.");
inline const QString notHttp = QStringLiteral("La réponse du serveur est illisible : ce n'est pas une réponse HTTP.");
inline const QString notJson = QStringLiteral("La réponse du serveur n'est pas du JSON valide.");
inline const QString badCharacters
    = QStringLiteral("La réponse du serveur est illisible : ses caractères ne sont pas valides.");
inline const QString unexpectedShape = QStringLiteral("La réponse du serveur n'a pas la forme attendue.");
inline const QString unsendableValue = QStringLiteral("Une valeur saisie ne peut pas être envoyée au serveur.");
inline const QString badStoredToken
    = QStringLiteral("Le jeton de connexion enregistré est invalide : il n'est pas envoyé.");
inline const QString unreadable = QStringLiteral("L'échange avec le serveur a échoué.");
} // namespace FaultTexts

/** The text of a transfer that ended on libcurl's code `code` (a CURLcode other than CURLE_OK). */
QString transportFaultText(int code);

/** The text of a fault met while building a request or reading its answer. */
QString faultDescription(const std::exception &fault);

/** The same, of the exception being handled (to be called inside a catch block). */
QString currentFaultDescription();

} // namespace api
