// The shared job flow of a printer destination that hands its job over.
#include "platform/spooler/handed_job_printer.h"

#include <algorithm>

#include "platform/text.h"

namespace korvex {

void HandedJobPrinter::Write(std::string_view bytes) {
  if (!document_) Open();
  document_->Add(bytes);
  pages_ += static_cast<int>(std::count(bytes.begin(), bytes.end(), kFormFeed[0]));
}

std::optional<HandedJob> HandedJobPrinter::HandedJobState() const {
  std::optional<HandedJob> state = watch_.state();
  if (state && pages_ > 0) state->pages = pages_;
  return state;
}

// Sends the job when it has not gone yet and watches it until it has
// printed.
void HandedJobPrinter::Release() {
  if (!document_ && job_id_ == 0) return;  // nothing was printed
  for (;;) {
    if (job_id_ == 0) Send();
    const WatchEnd end = watch_.Watch(job_id_);
    switch (end.kind) {
      case WatchEnd::Kind::kPrinted:
        Finished();
        job_id_ = 0;
        document_.reset();
        return;
      case WatchEnd::Kind::kStopped:
        return;
      case WatchEnd::Kind::kVanished:
        // The job is no longer known (the spooler or the printer came back
        // without it): it is sent again whole.
        job_id_ = 0;
        continue;
      case WatchEnd::Kind::kLost:
        orphan_ = job_id_;
        job_id_ = 0;
        RaiseError(end.failure, end.detail);
      case WatchEnd::Kind::kFailed:
        RaiseError(end.failure, end.detail);
    }
  }
}

bool HandedJobPrinter::Abort() noexcept {
  if (job_id_ != 0) CancelGivenUp(job_id_);
  job_id_ = 0;
  Discard();
  watch_.Stop();
  return false;
}

void HandedJobPrinter::Close() noexcept {
  if (job_id_ != 0) CancelGivenUp(job_id_);
  job_id_ = 0;
  Discard();
  link_.Disconnect();
}

void HandedJobPrinter::Discard() noexcept {
  if (orphan_ != 0) CancelGivenUp(orphan_);
  orphan_ = 0;
  document_.reset();
}

void HandedJobPrinter::CancelGivenUp(int job_id) noexcept {
  if (korvex::CancelGivenUp(link_, job_id, clock_, timeout_)) return;
  closing_notes_.push_back("job " + Quoted(JobName(job_id)) +
                           " could not be cancelled; it may still print");
}

}  // namespace korvex
