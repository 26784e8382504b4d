#pragma once
// Helpers shared by the web-service files of this folder; not for other folders.

#include <atomic>
#include <string>

#include "net/HttpClient.h"
#include "net/WebServices.h"

// The client options of the settings: CA file and time limits.
HttpOptions MakeHttpOptions(const WebServiceSettings& settings, const std::atomic<bool>* cancel);

// Puts the calling thread (a download in the background) below the
// user-interface thread.
void LowerThreadPriority();
// A text a service sent as UTF-8, as program text for a message line: control
// characters become blanks, white space at the ends goes.
std::string ServiceText(const std::string& utf8);
// Every occurrence of the secret replaced by asterisks.
std::string RedactSecret(std::string text, const std::string& secret);
// The authentication service's answer: the token, or the reason to show the
// user, which never holds the password.
Result<std::string> ReadLoginTokenAnswer(const HttpResponse& response, const std::string& password);
