#pragma once
// One GST rate choice.

#include "core/Json.h"

#include <QString>
#include <optional>

struct GSTValueModel
{
    std::optional<QString> gst_name; // the label shown for the choice ("18.0%")
    std::optional<QString> gst_alt_name;
    std::optional<double> gst_value; // percent
    std::optional<QString> id;

    // "gst_name", "gst_alt_name", "id": text or absent (a JSON number raises JsonTypeError);
    // "gst_value": the value's text as a real (18, 18.0, "18" give 18.0), 0 when absent or unparsable.
    static GSTValueModel fromJson(const Json &json);
    // "gst_name", "gst_alt_name", "gst_value" (none as 0), "id".
    Json toJson() const;
};
