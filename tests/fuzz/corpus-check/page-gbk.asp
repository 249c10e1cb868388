<%
' Money helpers.
'
' Adds two numbers.
Function Total(x)
  '@return The sum's Äã
End Function
%>
