#pragma once

#include "engine/LoadResult.h"
#include "project/ProjectBundle.h"
#include "project/ReadReport.h"

namespace ovra::project
{
class IProjectProcessor;

// Moves a project between the running processor and a ProjectBundle. Message thread only.
class ProjectSerializer
{
public:
    using ReadReport = ProjectReadReport;

    ProjectSerializer() = delete;

    // Builds a self-contained bundle of the live project. Never fails.
    static ProjectBundle capture(IProjectProcessor& processor);

    // Makes the bundle the running project: version checks, migration, repair, then the
    // ordered replacement of the live tree, pad audio and engine state. Only the version
    // checks fail, before anything changes. `report` may be null.
    static LoadResult read(ProjectBundle& bundle, IProjectProcessor& processor, ReadReport* report,
                           bool notifyHost);
};
} // namespace ovra::project
