#pragma once
// The strips of the flight strip bay: the abstract strip, the aircraft strip
// with its nine annotation boxes in a 3 by 3 grid, and the separator whose
// label is its one annotation. A strip lays itself out into the bay's draw
// list (it draws nothing itself) and remembers where it was laid out last,
// for the mouse's hit tests.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/FlightPlan.h"
#include "tools/strips/StripDrawList.h"

class StripBayHost;

// Bay geometry in pixels.
inline constexpr int kStripWidth = 550;
inline constexpr int kStripHeight = 63;
inline constexpr int kStripRowHeight = 64;
inline constexpr int kStripColumnWidth = 551;
inline constexpr int kAircraftAnnotationCount = 9;

// The strip format carried in a push: 1 is the aircraft strip, the only one
// this program makes and sends; 0 is taken as the same.
struct FlightStripType {
    static constexpr int32_t Unnumbered = 0;
    static constexpr int32_t Aircraft = 1;
};

// A rectangle in bay coordinates; top > bottom. Points on its edges are inside.
struct StripBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= bottom && y <= top; }
    bool operator==(const StripBox&) const = default;
};

// What a strip's layout reads besides the strip: the program's facts and the
// width of texts in the bay's fonts. Both are borrowed for one layout.
struct StripDrawContext {
    StripBayHost& host;
    const StripTextMeasure& measure;
};

class PYMFlightStrip {
public:
    // Strips are owned and deleted through this base.
    virtual ~PYMFlightStrip() = default;

    // Lays the strip out with its lower-left corner at bay position (x, y)
    // and depth z, appending what it shows to out, and records its bounds and
    // annotation boxes.
    virtual void Draw(int x, int y, int z, const StripDrawContext& context, StripDrawList& out) = 0;
    // A new strip of the same class and text; an aircraft strip's copy has its annotations.
    virtual std::unique_ptr<PYMFlightStrip> Clone() const = 0;

    std::string GetCallsign() const { return callsign; }
    int32_t GetType() const { return type; }
    std::vector<std::string> GetAnnotations() const { return annotations; }
    // Empty for an index outside the annotations.
    std::string GetAnnotation(int index) const;
    // Ignored for an index outside the annotations.
    void SetAnnotation(int index, const std::string& text);
    // Copies by position; entries beyond the strip's annotations are ignored.
    void SetAnnotations(const std::vector<std::string>& texts);
    // 0 outside the strip's last bounds, 2 in an annotation box (the first
    // that holds the point, its index in annotationIndex), else 1.
    int HitPart(int x, int y, int& annotationIndex) const;
    const StripBox& GetBounds() const { return bounds; }
    const std::vector<StripBox>& GetAnnotationBoxes() const { return annotationBoxes; }

protected:
    PYMFlightStrip() = default;
    PYMFlightStrip(const PYMFlightStrip&) = default;
    PYMFlightStrip& operator=(const PYMFlightStrip&) = default;

    // The bounds of a strip laid out at (x, y).
    void RecordBounds(int x, int y);
    void AddOutline(int z, StripDrawList& out) const;

    StripColor outlineColor{0, 0, 0};
    StripColor textColor{0, 0, 0};
    StripColor selectionColor{0, 0, 0};
    int32_t type = 0;
    StripBox bounds;
    std::vector<StripBox> annotationBoxes;
    std::string callsign;  // the aircraft callsign, upper case; a separator's label
    std::vector<std::string> annotations;
};

class PYMFlightStripPYM : public PYMFlightStrip {
public:
    // Upper-cases the callsign; nine empty annotations.
    explicit PYMFlightStripPYM(const std::string& callsign);
    void Draw(int x, int y, int z, const StripDrawContext& context, StripDrawList& out) override;
    // The copy also keeps what this strip last knew of the flight.
    std::unique_ptr<PYMFlightStrip> Clone() const override;

private:
    // What the strip shows of the flight besides its own text.
    struct FlightFacts {
        FlightPlan plan;
        int targetNumber = 0;
        int assignedSquawk = 0;
        int temporaryAltitude = 0;
        std::string scratchpad;
    };
    // The program's facts while it has a plan for the callsign; once the
    // flight is gone from it (the pilot disconnected), the last ones it had,
    // so that a strip keeps its data.
    FlightFacts CurrentFacts(StripBayHost& host);

    std::optional<FlightFacts> lastKnown;
};

class PYMFlightStripSeparator : public PYMFlightStrip {
public:
    // The label is also annotation 0, which the annotation dialog edits; the
    // layout takes an edited label over.
    explicit PYMFlightStripSeparator(const std::string& label);
    void Draw(int x, int y, int z, const StripDrawContext& context, StripDrawList& out) override;
    std::unique_ptr<PYMFlightStrip> Clone() const override;
};

// Word wrapping for the route and remarks: double spaces become single ones,
// words break at spaces and full stops (which are dropped), words wider than
// the width are cut, and words join a line while they fit at charWidth pixels
// a character. No lines for an empty text.
std::vector<std::string> WrapText(const std::string& text, int charWidth, int width);
