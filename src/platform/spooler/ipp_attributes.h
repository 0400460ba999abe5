// IPP helpers both clients share: attributes read from answers, printer and job requests.
#pragma once

#include <cups/ipp.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/spooler/bounded_http.h"
#include "platform/spooler/spooler_faults.h"

namespace korvex {

// The first integer or enum of an attribute; `otherwise` when it is missing.
int NumberOf(ipp_t* ipp, const char* name, int otherwise);
// Every string value of an attribute, in order.
std::vector<std::string> StringsOf(ipp_t* ipp, const char* name);
// Every string value of an attribute, "none" left out (state reasons,
// media-ready and the like, where "none" means the list is empty).
std::vector<std::string> TextsOf(ipp_t* ipp, const char* name);
// The first of TextsOf; "" when there is none.
std::string TextOf(ipp_t* ipp, const char* name);

// The printer's state, reasons, message and whether it takes jobs, from an
// answer to Get-Printer-Attributes.
SpoolerPrinterFacts PrinterFactsOf(ipp_t* ipp);
// The job's state, reasons and pages printed, from an answer to
// Get-Job-Attributes (jobs_ahead left unknown).
SpoolerJobFacts JobFactsOf(ipp_t* ipp);
// The attributes the printer's state is read from (PrinterFactsOf).
extern const std::vector<const char*> kPrinterFactNames;

// Asks the answer to `request` to hold only the attributes `names`.
void AskFor(ipp_t* request, const std::vector<const char*>& names);
// A request `operation` to the printer or queue at `uri`, from this user.
IppMessage PrinterRequest(ipp_op_t operation, const std::string& uri);
// A request `operation` about the job `job_id` of the printer at `uri`.
IppMessage JobRequest(ipp_op_t operation, const std::string& uri, int job_id);

// The jobs created here, each with its job-uuid: a job number the printer
// gives again after a restart names another's job, which is not ours to
// watch or cancel.
class OurJobs {
 public:
  // Keeps `job_id` as ours; an empty `uuid` is one the printer did not tell.
  void Keep(int job_id, std::string uuid) { uuids_[job_id] = std::move(uuid); }
  // Whether the job `job_id` an answer describes is ours: created here,
  // and with our uuid where both are known.
  bool Has(int job_id, ipp_t* answer) const;

 private:
  std::map<int, std::string> uuids_;
};

// Sends one request and reads its answer (a client's bounded exchange).
using IppAsk = std::function<SpoolerAnswer(IppMessage request, IppMessage& response)>;

// Cancel-Job of the job `job_id` at `uri`, through `ask`: the job is looked
// at first and left alone when it is not in `ours`; one that is gone or
// has ended counts as cancelled, as it will not print. kOk, else why a
// request failed.
SpoolerAnswer CancelOurJob(const OurJobs& ours, const std::string& uri, int job_id,
                           const IppAsk& ask);

}  // namespace korvex
