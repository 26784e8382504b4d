/*
 * Gives the Diagrams dialog its reads and changes of one scope through the DiagramsHost interface.
 * The name lists go out as references into the scope, which must therefore outlive the link.
 */
#pragma once
// What a scope's Diagrams dialog reaches of the scope (private to the scope:
// PYMDisplayScope.cpp and ScopeDiagrams.cpp include it).

#include "scope/DiagramsDialog.h"
#include "scope/PYMDisplayScope.h"
#include "settings/PYMProfile.h"

class PYMDisplayScope::DiagramsLink final : public DiagramsHost {
public:
    explicit DiagramsLink(PYMDisplayScope& scope) : scope(scope) {}

    const std::vector<std::string>& GetSIDNames() const override { return scope.GetSectorData().sidNames; }
    const std::vector<std::string>& GetSTARNames() const override { return scope.GetSectorData().starNames; }
    const std::vector<std::string>& GetShownDiagrams(ShownList list) const override { return scope.shown[list]; }
    void ApplyDiagramSelection(ShownList list, std::vector<std::string> names) override
    {
        // The new names must be in place before the layer is rebuilt.
        scope.shown[list] = std::move(names);
        scope.RebuildLayer(GeographyLayer::Diagrams);
    }
    void MarkProfileModified() override
    {
        if (gProfile != nullptr)
            gProfile->SetModified(true);
    }
    // Without this OpenDiagramsDialog would activate a dialog that has closed.
    void DiagramsDialogClosed() override { scope.diagramsDialog = nullptr; }

private:
    PYMDisplayScope& scope;
};
