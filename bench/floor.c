/*
 * The floor for roller-radius's start-up cost: the same three prompts,
 * three line reads and one result line in plain C, with nothing more.
 */
#include <stdio.h>

static double ask(const char *prompt, double dflt)
{
	char line[64];
	double v;

	fputs(prompt, stdout);
	fflush(stdout);
	if (fgets(line, sizeof line, stdin) != NULL && sscanf(line, "%lf", &v) == 1)
		return v;
	return dflt;
}

int main(void)
{
	double d = ask("Diameter of rollers (d) [0.25] ? ", 0.25);
	double m = ask("Measurement across rollers (m) [2] ? ", 2.0);
	double g = ask("Gap (g) [0.1] ? ", 0.1);
	double r = d * 0.5, h = m * 0.5 - r;

	printf("\nRadius of curvature = %.4lf\n", ((r - g) * (r - g) + h * h - r * r) / (2 * (d - g)));
	return 0;
}
