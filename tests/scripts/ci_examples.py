#!/usr/bin/env python3
"""The CI examples of docs/ci, each checked for its service's structure and run as the job runs
it against a small repository with a quillmark.ini, through the built quillmark-cli:
  - the GitHub Actions workflow: the keys a workflow has (on, jobs, runs-on, steps of either
    uses or run, pinned actions, needs naming jobs, permissions of read/write/none);
  - the problem matcher: its pattern matches every line of the text form as written, with file,
    line, severity, message and code where they are;
  - the GitLab CI job: stages, extends, script, and the Code Quality report it names, which the
    job's command writes and which has the fields GitLab reads, field by field.
usage: ci_examples.py SOURCE_DIR QUILLMARK_CLI"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import yaml
except ImportError:
    print("python3-yaml is missing (scripts/install-deps test): skipped")
    sys.exit(77)

source, cli = sys.argv[1], sys.argv[2]
ci = os.path.join(source, "docs", "ci")
failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def run_script(line, cwd):
    """One script line of a job, with quillmark-cli the built one."""
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(cwd, ".config"))
    bindir = os.path.join(cwd, ".bin")
    os.makedirs(bindir, exist_ok=True)
    link = os.path.join(bindir, "quillmark-cli")
    if not os.path.exists(link):
        os.symlink(cli, link)
    env["PATH"] = bindir + os.pathsep + env["PATH"]
    return subprocess.run(["bash", "-c", "set -o pipefail; " + line], cwd=cwd, env=env,
                          capture_output=True, text=True)


def make_repo(folder):
    os.makedirs(os.path.join(folder, "src"))
    with open(os.path.join(folder, "src", "modA.bas"), "wb") as f:
        f.write(b"'\r\n'@desc Sums\r\nOption Explicit\r\n\r\n'@Desc Adds\r\n"
                b"Public Function Add(a)\r\nEnd Function\r\n\r\nPublic Sub Tidy()\r\nEnd Sub\r\n")
    with open(os.path.join(folder, "quillmark.ini"), "w") as f:
        f.write("[project]\nroot = .\noutput = docs\nvb = src\n")


# --- GitHub Actions
with open(os.path.join(ci, "github-actions.yml")) as f:
    workflow = yaml.safe_load(f)
# YAML 1.1 reads the key "on" as true.
triggers = workflow.get("on", workflow.get(True))
if not triggers:
    fail("the workflow has no on:")
if not isinstance(workflow.get("name"), str):
    fail("the workflow has no name")
jobs = workflow.get("jobs") or {}
if not jobs:
    fail("the workflow has no jobs")


def check_permissions(where, permissions):
    if permissions is None:
        return
    if not isinstance(permissions, dict):
        fail(where + ": permissions is not a map")
        return
    for scope, level in permissions.items():
        if level not in ("read", "write", "none"):
            fail("%s: permission %s is %r" % (where, scope, level))


check_permissions("workflow", workflow.get("permissions"))
github_runs = []
for name, job in jobs.items():
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_-]*", name):
        fail("job id %r is not one GitHub takes" % name)
    if "runs-on" not in job:
        fail("job %s has no runs-on" % name)
    check_permissions("job " + name, job.get("permissions"))
    needs = job.get("needs", [])
    for need in [needs] if isinstance(needs, str) else needs:
        if need not in jobs:
            fail("job %s needs %s, which is no job" % (name, need))
    steps = job.get("steps")
    if not isinstance(steps, list) or not steps:
        fail("job %s has no steps" % name)
        continue
    for i, step in enumerate(steps):
        kinds = [k for k in ("uses", "run") if k in step]
        if len(kinds) != 1:
            fail("job %s step %d has %s, not one of uses and run" % (name, i, kinds))
        unknown = set(step) - {"name", "id", "if", "uses", "run", "with", "env", "shell",
                               "continue-on-error", "timeout-minutes", "working-directory"}
        if unknown:
            fail("job %s step %d has keys GitHub does not know: %s" % (name, i, unknown))
        if "uses" in step and not re.fullmatch(r"[\w.-]+/[\w./-]+@[\w.-]+", step["uses"]):
            fail("job %s step %d uses %s without a version" % (name, i, step["uses"]))
        if "run" in step:
            github_runs.append(step["run"])

# --- the problem matcher, against the text form as quillmark-cli writes it
with open(os.path.join(ci, "quillmark-problem-matcher.json")) as f:
    matcher = json.load(f)
if not any("quillmark-problem-matcher.json" in r for r in github_runs):
    fail("no step of the workflow adds the problem matcher")
patterns = matcher["problemMatcher"][0]["pattern"]
if matcher["problemMatcher"][0].get("owner") != "quillmark" or len(patterns) != 1:
    fail("the matcher is not one pattern owned by quillmark")
pattern = patterns[0]
regexp = re.compile(pattern["regexp"])

with tempfile.TemporaryDirectory() as repo:
    make_repo(repo)
    # The steps of the check job, as written, with the matcher's command left to the runner.
    check_step = next(r for r in github_runs if "quillmark-cli check\n" in r + "\n")
    text = run_script(check_step.replace('echo "::add-matcher::', ': "'), repo)
    lines = [l for l in text.stdout.splitlines() if l]
    if len(lines) != 3:
        fail("the check step wrote %d findings, not 3: %r %r" % (len(lines), text.stdout, text.stderr))
    for line in lines:
        m = regexp.match(line)
        if not m:
            fail("the matcher does not match %r" % line)
            continue
        if m.group(pattern["file"]) != "src/modA.bas" or not m.group(pattern["line"]).isdigit():
            fail("the matcher takes %r as the file or line of %r" % (m.groups(), line))
        if m.group(pattern["severity"]) != "warning":
            fail("severity of %r is %r" % (line, m.group(pattern["severity"])))
        if not re.fullmatch(r"[a-z-]+", m.group(pattern["code"])) or "[" in m.group(pattern["message"]):
            fail("code or message of %r is %r" % (line, m.groups()))
    sarif_step = next(r for r in github_runs if "--format sarif" in r)
    if shutil.which("jq"):
        r = run_script(sarif_step, repo)
        if r.returncode != 0:
            fail("the SARIF step failed: " + r.stderr)
        else:
            with open(os.path.join(repo, "quillmark-upload.sarif")) as f:
                log = json.load(f)
            if log.get("version") != "2.1.0" or len(log["runs"]) != 1:
                fail("the uploaded SARIF is no one-run 2.1.0 log")
            elif len(log["runs"][0]["results"]) > 25000:
                fail("the uploaded SARIF holds more than 25,000 results")
    else:
        print("jq is missing: the SARIF step not run")
    pages = run_script(next(r for r in github_runs if "project" in r), repo)
    if pages.returncode != 0 or not os.path.exists(os.path.join(repo, "docs", "index.htm")):
        fail("the pages step wrote no index: " + pages.stderr)

# --- GitLab CI
with open(os.path.join(ci, "gitlab-ci.yml")) as f:
    pipeline = yaml.safe_load(f)
stages = pipeline.get("stages", [])
gitlab_jobs = {k: v for k, v in pipeline.items() if k not in ("stages", "variables", "default",
                                                               "include", "workflow")}
report_job = None
for name, job in gitlab_jobs.items():
    if not isinstance(job, dict):
        fail("%s is not a job" % name)
        continue
    if "extends" in job and job["extends"] not in gitlab_jobs:
        fail("job %s extends %s, which is not defined" % (name, job["extends"]))
    if name.startswith("."):
        continue
    if job.get("stage") not in stages:
        fail("job %s has stage %s, not one of %s" % (name, job.get("stage"), stages))
    if not isinstance(job.get("script"), list) or not job["script"]:
        fail("job %s has no script" % name)
    if "codequality" in job.get("artifacts", {}).get("reports", {}):
        report_job = job

if report_job is None:
    fail("no GitLab job reports codequality")
else:
    report = report_job["artifacts"]["reports"]["codequality"]
    with tempfile.TemporaryDirectory() as repo:
        make_repo(repo)
        for line in report_job["script"]:
            r = run_script(line, repo)
            if r.returncode != 0:
                fail("%r failed: %s" % (line, r.stderr))
        with open(os.path.join(repo, report)) as f:
            issues = json.load(f)
        if not isinstance(issues, list) or len(issues) != 3:
            fail("the Code Quality report is not a list of 3 issues: %r" % issues)
            issues = []
        fingerprints = set()
        for issue in issues:
            for key, kind in (("description", str), ("check_name", str), ("fingerprint", str),
                              ("severity", str), ("location", dict)):
                if not isinstance(issue.get(key), kind):
                    fail("issue %r: %s is not a %s" % (issue, key, kind.__name__))
            if issue.get("severity") not in ("info", "minor", "major", "critical", "blocker"):
                fail("issue severity %r is not GitLab's" % issue.get("severity"))
            fingerprints.add(issue.get("fingerprint"))
            location = issue.get("location", {})
            if location.get("path") != "src/modA.bas":
                fail("issue path %r is not relative to the repository" % location.get("path"))
            begin = location.get("lines", {}).get("begin")
            if not isinstance(begin, int) or begin < 1:
                fail("issue first line %r" % begin)
        if len(fingerprints) != len(issues):
            fail("two issues share a fingerprint")

if failures:
    sys.exit(1)
print("docs/ci: GitHub workflow, problem matcher and GitLab job checked and run")
